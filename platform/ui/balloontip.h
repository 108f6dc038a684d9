#pragma once
// Balloon tips: a small window with an icon, a bold title and a text whose tail points at an
// anchor point on the screen. It closes itself on the events its options name and after its
// timeout; it never takes the focus.

#include <QtCore/QPoint>
#include <QtWidgets/QWidget>

#include <string>
#include <vector>

namespace qx::ui {

enum class BalloonIcon { None, Information, Warning, Error };

struct BalloonOptions {
    bool closeOnMouseDown = true;
    bool closeOnMouseUp = true;
    bool closeOnKey = true;
    int timeoutMs = 10000;   // 0: no timeout
};

class BalloonTip : public QWidget {
public:
    // Shows a balloon anchored at the point (screen coordinates); the parent only ties its life
    // to a window. Returns the balloon, which deletes itself when it closes.
    static BalloonTip* show(const std::string& title, const std::string& text, BalloonIcon icon, QPoint anchor,
                            QWidget* parent, const BalloonOptions& options = {});

    // The balloons now open, oldest first.
    static std::vector<BalloonTip*> openBalloons();

    std::string title() const { return title_; }
    std::string text() const { return text_; }
    BalloonIcon icon() const { return icon_; }
    QPoint anchor() const { return anchor_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BalloonTip(const std::string& title, const std::string& text, BalloonIcon icon, QPoint anchor, QWidget* parent,
               const BalloonOptions& options);
    ~BalloonTip() override;

    void layoutBalloon();

    std::string title_;
    std::string text_;
    BalloonIcon icon_;
    QPoint anchor_;
    BalloonOptions options_;
    bool tailUp_ = true;
    int tailX_ = 0;
};

} // namespace qx::ui
