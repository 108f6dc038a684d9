#pragma once
// The owner-drawn list boxes that put a template's list box to work: the wizard's list of steps
// (a bold title and a justified description per item, nothing to click), the summary list in which
// long operations report what they did (headings with a dark rule, label and value items with a
// light one, scrolled to the newest line, printed from its context menu), and the list of
// summaries or dictionaries to open (a picture, a title and a description on alternating rows; a
// click on the text opens the item). They share one record idea, the line metrics and the handling
// of the wheel, the size and the empty list.

#include "controls/core/controlsubclass.h"
#include "platform/ui/message.h"

#include <QtCore/QRect>
#include <QtGui/QPixmap>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QListWidget;
class QPainter;
class QPrinter;

namespace qx::ado {
class Recordset;
}

namespace qx::controls {

struct WLB_ITEM_INFO {
    std::string strTitle;
    std::string strText;
    std::string strExtra1;
    std::string strExtra2;
    int nImageCol = 0;
    int nImage = -1;
    int nImageRow = 0;
    std::uintptr_t dwData = 0;
};
using ZLB_ITEM_INFO = WLB_ITEM_INFO;

struct SLB_ITEM_INFO {
    std::string strText;
    std::string strValue;
    std::string strExtra1;
    std::string strExtra2;
    int nImageCol = 0;
    int nImage = -1;
    int nImageRow = 0;
    std::uintptr_t dwData = 0;
    int bItem = 1;
};

// The geometry of an item; the lists point at one of the fixed records below.
struct LBLINES {
    int nMarginLeft, nMarginTop, nMarginRight, nMarginBottom;
    int nImageWidth, nContentHeight, nBorder;
    int nTitleIndent, nTextIndent, nTextRight;
    int nTitleTop, nTextBottom, nTitleHeight, nTextHeight;
    int ItemHeight() const { return nContentHeight + 2 * nBorder + nMarginBottom + nMarginTop; }
};

QV_EXPORT extern const LBLINES LINES_COMPACT;
QV_EXPORT extern const LBLINES LINES_TWO;
QV_EXPORT extern const LBLINES LINES_THREE;
QV_EXPORT extern const LBLINES LINES_PLAIN;

// What the three lists share. The list is a template's list box (SubclassDlgItem) or one made in
// code (Create); its items are drawn by the derived list.
constexpr UINT HTCLIENT = 1;

class QV_EXPORT COwnerListBox : public CViewportSubclass {
public:
    COwnerListBox();
    ~COwnerListBox() override;

    bool SubclassDlgItem(int id, QWidget* dialog);
    QListWidget* Create(QWidget* parent, const QRect& rect, int id, DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL);
    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;
    // Over an item's active area at the pointer's place (a hit in the client area) the hand is
    // shown and true returned; otherwise the list keeps its own cursor.
    bool OnSetCursor(QWidget* window, UINT hitTest, UINT message);

    QListWidget* List() const;
    int GetCount() const;
    const LBLINES& Lines() const { return *m_pLines; }
    // Keeps the image strip, the second strip and the background; columns and rows below 1 are
    // refused, as the cells are the strip divided by them.
    bool SetBitmaps(const QPixmap& images, const QPixmap& images2, const QPixmap& back, int columns, int count, int rows);
    QSize CellSize() const { return m_cell; }

    // Paints the item into its rectangle of the list's viewport.
    virtual void DrawItem(QPainter& painter, const QRect& rect, int index, bool selected, bool focused) = 0;

protected:
    bool viewportProc(QWidget* viewport, QEvent* event) override;
    // The colour of the area below the last item: the list box's own window colour unless a list
    // erases it itself.
    virtual QColor BelowItemsColor() const;
    // The list adds a line with the text and item data; its index, or −1.
    int AddLine(const std::string& text, std::uintptr_t data);
    void SetLinesRecord(const LBLINES& lines);
    int GetInvisibleHeight() const;
    bool PtInHyperlink(QPoint point) const;
    // Fills the rectangle white; the picture and the number are not used.
    static void DrawImageFill(QPainter& painter, const QPixmap* bitmap, const QRect& rect, int number);
    // With 2 the painting is clipped to the rectangle, with anything else not clipped at all.
    static void RestoreRgn(QPainter& painter, int mode, const QRect& rect);
    void DrawTitle(QPainter& painter, const QRect& r, const std::string& title, QRegion& remaining) const;
    void DrawDescription(QPainter& painter, const QRect& r, const std::string& text, int top, QRegion& remaining) const;
    void FinishItem(QPainter& painter, const QRect& item, const QRegion& remaining, const QColor& background,
                    bool focusRing) const;

    QPixmap m_bmpImages;
    QPixmap m_bmpImages2;
    QPixmap m_bmpBack;
    int m_nImageCols = 1;
    int m_nImageCount = 0;
    int m_nImageRows = 1;
    QSize m_cell;

private:
    class Delegate;
    const LBLINES* m_pLines;
    Delegate* m_delegate = nullptr;
    QMetaObject::Connection m_measure;
};

class QV_EXPORT CWizListBox : public COwnerListBox {
public:
    int AddString(const WLB_ITEM_INFO& info);
    bool GetItemInfo(int index, WLB_ITEM_INFO& info) const;
    void SetLines(int lines);
    void DrawItem(QPainter& painter, const QRect& rect, int index, bool selected, bool focused) override;

protected:
    bool windowProc(QEvent* event) override;
    bool viewportProc(QWidget* viewport, QEvent* event) override;
    QColor BelowItemsColor() const override;

private:
    std::vector<WLB_ITEM_INFO> m_aItems;
};

class QV_EXPORT CZestListBox : public COwnerListBox {
public:
    int AddString(const ZLB_ITEM_INFO& info);
    bool GetItemInfo(int index, ZLB_ITEM_INFO& info) const;
    void SetLines(int lines);
    // When an item is selected, the parent gets IDOK as from its OK button.
    void OnLbnDblclk();
    void DrawItem(QPainter& painter, const QRect& rect, int index, bool selected, bool focused) override;

protected:
    bool viewportProc(QWidget* viewport, QEvent* event) override;

private:
    std::vector<ZLB_ITEM_INFO> m_aItems;
};

class QV_EXPORT CSummaryListBox : public COwnerListBox {
public:
    static constexpr int PrintColumns = 81;
    static constexpr UINT PrintCommand = 1000;

    CSummaryListBox();
    ~CSummaryListBox() override;

    int AddHead(int data, const char* text);
    int AddItem(int data, const char* label, const char* value);
    // The value of the recordset's field in its current row when it is text, else empty. A
    // missing recordset raises ComError with E_POINTER, an unknown field the data layer's error,
    // before anything is added.
    int AddItem(int data, const char* label, const std::shared_ptr<ado::Recordset>& recordset, const std::string& field);
    int AddString(const SLB_ITEM_INFO& info);
    void ResetContent();
    bool GetItemInfo(int index, SLB_ITEM_INFO& info) const;
    bool SetAutoScroll(bool autoScroll);
    void SetLines(int lines);
    int MaxLabelWidth() const { return m_nMaxLabelWidth; }
    void DrawItem(QPainter& painter, const QRect& rect, int index, bool selected, bool focused) override;

    // Printing: the print dialog (replaceable, so that a program or a test may choose the
    // printer), then every line, 81 characters to a print line, under a header with the time,
    // the title and "Strona n/m".
    using PrintDialogFunction = std::function<bool(QPrinter& printer)>;
    // Returns the function it replaces.
    static PrintDialogFunction SetPrintDialogFunction(PrintDialogFunction function);
    void Print();
    // Prints on a printer that is already set up; false when the job could not start.
    bool PrintTo(QPrinter& printer);
    void SetPrintTitle(const std::string& title) { m_strPrintTitle = title; }
    // The print lines of a text: pieces of 81 characters, every character once.
    static std::vector<std::string> LineBreaking(const std::string& text);
    static std::string PageHeader(const std::string& title, int page, int pages);
    virtual std::string GetItemString(int index) const;
    virtual int SetLinesTotal();
    const std::vector<std::string>& PrintLines() const { return m_aPrintLines; }
    unsigned LinesPerPage() const { return m_nLinesPerPage; }
    int MaxPage() const { return m_nMaxPage; }

protected:
    bool windowProc(QEvent* event) override;
    bool viewportProc(QWidget* viewport, QEvent* event) override;
    virtual void OnBeginPrinting(QPainter& painter, const QRect& page);
    // One page: its header, then its lines.
    virtual void OnPrint(QPainter& painter, int page);
    virtual void PrintPageHeader(QPainter& painter, int page);
    virtual void PrintPage(QPainter& painter, int page);
    virtual void OnEndPrinting();

private:
    void OnContextMenu(QPoint global);

    std::vector<SLB_ITEM_INFO> m_aItems;
    int m_nMaxLabelWidth = 0;
    bool m_bAutoScroll = false;
    std::unique_ptr<QFont> m_fontPrint;
    std::unique_ptr<QFont> m_fontPrintBold;
    int m_nPrintLineHeight = 0;
    unsigned m_nLinesPerPage = 1;
    unsigned m_nLinesTotal = 0;
    int m_nMaxPage = 1;
    int m_nPrintLeft = 0;
    int m_nPrintWidth = 0;
    std::string m_strPrintTitle;
    std::vector<std::string> m_aPrintLines;
};

} // namespace qx::controls
