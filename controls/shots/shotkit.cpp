/*
 * Both constructors set the style and the picture folder, but only the one that makes the
 * application also installs the control library's hooks. Pictures are taken after an event loop
 * has run for a fixed time, so that layout and painting are done. Failures collect in the exit
 * status: 2 without a folder, 1 when a picture could not be written.
 */
#include "controls/shots/shotkit.h"

#include "controls/core/hooksupp.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messagebox.h"

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QWidget>

#include <cstdio>

namespace qx::controls::shots {

namespace {

// Long enough for layouts, deferred initialisation and the first paint under Xvfb.
constexpr int settleMilliseconds = 300;

void settle()
{
    QEventLoop loop;
    QTimer::singleShot(settleMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

ShotSession::ShotSession(int& argc, char** argv)
    : app_(std::make_unique<qx::ui::Application>(argc, argv))
{
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        status_ = 2;
        return;
    }
    folder_ = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder_);
    CHookSupp::InitCtrlsDll();
    CHookSupp::InitVelControls();
    CHookSupp::InitSubclass();
    CHookSupp::InstallUIHook();
    ready_ = true;
}

ShotSession::ShotSession(int argc, char** argv, qx::ui::Application&)
{
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        status_ = 2;
        return;
    }
    folder_ = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder_);
    ready_ = true;
}

ShotSession::~ShotSession()
{
    // Only the first constructor sets app_, so hooks that the program installed itself are left to
    // it.
    if (ready_ && app_)
        CHookSupp::RemoveUIHook();
}

bool ShotSession::save(QWidget& window, const QString& file)
{
    const QString path = QDir(folder_).filePath(file);
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        // Later successes do not reset it, so one failed picture decides the exit status.
        status_ = 1;
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool ShotSession::shoot(QWidget& window, const QString& file)
{
    window.show();
    settle();
    return save(window, file);
}

bool ShotSession::shootModal(qx::ui::Dialog& dialog, const QString& file,
                             const std::function<void(qx::ui::Dialog&)>& prepare)
{
    bool saved = false;
    // Armed before doModal, which does not return until the dialog ends. The references it
    // captures are therefore still alive when it fires.
    QTimer::singleShot(settleMilliseconds, &dialog, [&] {
        if (prepare) {
            prepare(dialog);
            settle();
        }
        saved = save(dialog, file);
        // Reached whether or not the picture was written; without it doModal would keep waiting.
        dialog.endDialog(IDCANCEL);
    });
    dialog.doModal();
    return saved;
}

} // namespace qx::controls::shots
