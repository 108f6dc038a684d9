// The question for a part of a complex archive that is not beside it, asked from the restore's worker
// thread: the message names the part, the file dialog offers files of its extension, and the file
// the user picks (or none) is the answer.

#include "framework/app/tests/test_support.h"
#include "framework/plugin/service/svcapp.h"
#include "plugins/complex/dialogs/complexdialogs.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace qx::complex {
namespace {

namespace fs = std::filesystem;

// What askForMissingPart answers when called on a worker thread while this thread shows its windows.
std::optional<fs::path> askedFromAWorker(const fs::path& missing)
{
    std::optional<fs::path> answer;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        answer = askForMissingPart(missing);
        done = true;
    });
    while (!done)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    return answer;
}

TEST(MissingPart, TheUserIsToldWhichPartIsMissingAndPicksTheFileThatStandsForIt)
{
    app::testing::TestHost host;
    const fs::path folder = fs::temp_directory_path() / ("qx-part-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path standIn = folder / "kopia.02";
    std::ofstream(standIn) << "dane";

    std::vector<std::string> told;
    QStringList filters;
    bool pick = true;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // The file dialog lists its folder on a thread of its own; until then it may warn that the
            // chosen file does not exist. That warning is the dialog's, not the program's message.
            if (box->parent() == nullptr || !qobject_cast<QFileDialog*>(box->parent()))
                told.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
            box->accept();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            filters = dialog->nameFilters();
            if (!pick) {
                dialog->reject();
                return;
            }
            dialog->selectFile(QString::fromStdString(standIn.string()));
            // Queued, so that a warning the dialog shows comes back to this poll instead of blocking it;
            // the dialog's own check of the choice runs.
            QMetaObject::invokeMethod(dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); },
                                      Qt::QueuedConnection);
        }
    });
    poll.start(20);

    EXPECT_EQ(askedFromAWorker(folder / "zbiorcze.02"), standIn);
    // A plain box of the plug-in, under the program's name.
    EXPECT_EQ(told, std::vector<std::string>{flg::CFlgSvcApp::MessageBoxCaption() +
                                             ": Nie można odnaleźć pliku zbiorcze.02\nWskaż odpowiedni plik"});
    EXPECT_EQ(filters, QStringList{"Plik archiwum zbiorczego (*.02)"});

    pick = false;
    EXPECT_EQ(askedFromAWorker(folder / "zbiorcze.17"), std::nullopt) << "no file given, the restore gives up";
    EXPECT_EQ(filters, QStringList{"Plik archiwum zbiorczego (*.17)"});
    fs::remove_all(folder);
}

} // namespace
} // namespace qx::complex
