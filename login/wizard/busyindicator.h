#pragma once
// The wizard's sign that the login works: dots turning in a circle while it is shown.

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

namespace qx::login {

class BusyIndicator : public QWidget {
public:
    explicit BusyIndicator(QWidget* parent);
    // Stops turning (the login is ready); showing it again starts it afresh.
    void stop();
    bool turning() const { return timer_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer timer_;
    int step_ = 0;
};

} // namespace qx::login
