#pragma once
// The frame's status bar ("Pasek stanu"): a row of fields laid out from the right edge leftwards,
// each with a text, an optional small picture from a strip of 13 × 13 cells and a tool tip; a
// clickable field posts its command to the main window. Its right end is the window's sizing grip.
// Drawn from skin pictures like the tool bar.

#include "frame/window/outlinebar.h"
#include "platform/ui/commandupdate.h"

#include <memory>
#include <string>
#include <vector>

class QFontMetrics;
class QPainter;

namespace qx::frame {

class CRtStatusBar;

// One field of the status bar. The base measures and draws nothing and keeps its text as it is;
// the text field does all three. Where a field stands is the same for every kind.
class CRtStatusItem {
public:
    enum : unsigned { kClickable = 1 };
    enum : unsigned { kDisabled = 4, kChecked = 8, kHighlighted = 0x20 };
    static constexpr int kImageSize = 13;

    virtual ~CRtStatusItem() = default;
    virtual void SetText(CRtStatusBar& bar, const std::string& text);
    virtual void Draw(QPainter& painter, const CRtStatusBar& bar) const;
    // The width the field takes in the bar's font.
    virtual int Measure(const QFontMetrics& metrics) const;
    // Takes the band from `right` leftwards, as wide as the field measures; the left edge it ends at.
    int Layout(const QFontMetrics& metrics, int right, int top, int height);

    bool ShowsImage() const { return !image.isNull() && !imageHidden; }

    QRect rect;
    UINT id = 0;
    unsigned style = 0;
    unsigned state = 0;
    int imageCell = 0;
    std::string text;
    std::string tip;
    QPixmap image;
    QPixmap imageBackground;
    bool imageHidden = false;
};

// A field with a text and an optional picture: the only kind the bar makes.
class CRtStatusText : public CRtStatusItem {
public:
    void SetText(CRtStatusBar& bar, const std::string& text) override;
    void Draw(QPainter& painter, const CRtStatusBar& bar) const override;
    int Measure(const QFontMetrics& metrics) const override;
};

class CRtStatusBar : public CRtOutlineBar {
public:
    enum : unsigned { kClickable = CRtStatusItem::kClickable };
    enum : unsigned {
        kDisabled = CRtStatusItem::kDisabled,
        kChecked = CRtStatusItem::kChecked,
        kHighlighted = CRtStatusItem::kHighlighted
    };
    static constexpr int kImageSize = CRtStatusItem::kImageSize;

    CRtStatusBar();
    ~CRtStatusBar() override;

    void AddText(UINT id, const std::string& text, const std::string& tip, unsigned style, const QPixmap& image = {});
    // The fields added so far are the frame's own; RemoveServiceFields drops those after them.
    void SetFrameMark() { m_nFrameMark = static_cast<int>(m_fields.size()); }
    void RemoveServiceFields();

    bool CalcLayout(QRect& remaining, QRect& own) override;
    void OnUpdateCmdUI(qx::ui::CommandTarget& target, bool disableIfNoHandler) override;

    // The width a field takes in the bar's font.
    int FieldWidth(const CRtStatusItem& field) const;
    // Places the fields from the right edge; the grip's square is left free unless the main window
    // is maximised.
    void LayoutFields();
    const std::vector<std::unique_ptr<CRtStatusItem>>& Fields() const { return m_fields; }
    CRtStatusItem* FieldAt(const QPoint& point);
    // The colours of the fields' frames and of the ground under their texts, from the skin.
    const QColor& BarColour() const { return m_barColour; }
    const QColor& TextBackground() const { return m_textBackground; }
    // The square of the sizing grip; empty while the main window is maximised.
    QRect GripRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void LoadSkin();
    bool MainWindowMaximised() const;

    std::vector<std::unique_ptr<CRtStatusItem>> m_fields;
    int m_nFrameMark = 0;
    int m_nHeight = 18;
    QPixmap m_background;
    QPixmap m_imageBackground;
    QColor m_barColour;
    QColor m_textBackground;
};

// The update object of one field: the common four operations and the field's highlight, picture
// and tip.
class CRtStatusCmdUI : public qx::ui::CommandUpdate {
public:
    CRtStatusCmdUI(CRtStatusBar& bar, CRtStatusItem& field);
    void enable(bool on) override;
    void setCheck(int state) override;
    // Repaints the whole bar: the widths of every field may change.
    void setText(const std::string& text) override;
    void SetHighlight(bool on);
    void HideImage(bool hide);
    void SetTip(const std::string& tip);
    // Repaints the field always.
    void SetImage(int cell);

private:
    void Change(unsigned bit, bool on);
    CRtStatusBar& m_bar;
    CRtStatusItem& m_field;
};

} // namespace qx::frame
