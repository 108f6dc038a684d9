// The action edits: what their button opens or chooses, and the history of recent entries.

#include "controls/cells/actiondelegates.h"
#include "controls/cells/tests/cellstesting.h"
#include "controls/cells/wwwedit.h"
#include "controls/core/state.h"
#include "controls/testing/loggedwarnings.h"
#include "controls/views/balloonhelp.h"
#include "controls/views/shellopen.h"
#include "platform/base/profile.h"
#include "platform/base/tempfile.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

using namespace qx::controls;
using namespace qx::controls::testing;

namespace {

// Drives the action fields through real widgets, key presses and choosers and checks what is
// returned, opened or stored. A chooser blocks its caller, so the tests queue a zero-delay timer
// first; it fires inside the chooser's own event loop and accepts or rejects it. Addresses go to a
// recording function installed in place of the real opener, so no browser starts. That function
// and the profile belong to the whole process, so the tests that set them put the former opener
// back and clear the profile at their end.
TEST(ActionEdits, FilterGivesTheDefaultExtension)
{
    // The extension comes from the first pattern and not from the title: "Pliki (*.txt)|*.csv||"
    // gives csv, and "*.txt;*.csv" gives txt. A wildcard extension or a pattern without a dot
    // gives none. In the dialog's form a pattern that the title already shows is not repeated, and
    // text without bars gives nothing.
    const struct {
        const char* filter;
        const char* extension;
        const char* dialogFilter;
    } cases[] = {
        {"Pliki archiwum zbiorczego (*.car)|*.car||", "car", "Pliki archiwum zbiorczego (*.car)"},
        {"Wszystkie pliki (*.*)|*.*||", "", "Wszystkie pliki (*.*)"},
        {"Pliki (*.txt)|*.csv||", "csv", "Pliki (*.txt) (*.csv)"},
        {"Teksty|*.txt;*.csv|Inne|*.*||", "txt", "Teksty (*.txt *.csv);;Inne (*.*)"},
        {"Bez kropki|plik||", "", "Bez kropki (plik)"},
        {"bez kresek", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DefaultExtensionOf(c.filter), c.extension) << c.filter;
        EXPECT_EQ(DialogFilterOf(c.filter), c.dialogFilter) << c.filter;
    }
}

TEST(ActionEdits, TheFolderBrowserDoesNotStartAtTheFolderShown)
{
    const QTemporaryDir shown;
    QString opened;
    QTimer::singleShot(0, [&] {
        // If no chooser is up, the cast gives null and the string stays empty, which the check
        // after Execute reports.
        if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            opened = chooser->directory().absolutePath();
            chooser->reject();
        }
    });
    CFolderDelegate folders(false);
    EXPECT_EQ(folders.Execute(nullptr, shown.path().toStdString()), shown.path().toStdString()) << "kept when cancelled";
    // Needed for the next check to mean anything, since an empty string would also differ from the
    // shown folder.
    EXPECT_FALSE(opened.isEmpty()) << "the browser opened";
    EXPECT_NE(opened, shown.path());
}

TEST(ActionEdits, TheOpenDialogTakesANewFileName)
{
    const QTemporaryDir folder;
    const std::string wanted = folder.filePath("nowy.car").toStdString();
    // The file is never created, so the name exists only as text, and the chooser has to accept it
    // all the same.
    QTimer::singleShot(0, [&wanted] {
        if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // A dialog that wants an existing file would refuse the name: the test then cancels.
            if (chooser->fileMode() == QFileDialog::AnyFile) {
                chooser->selectFile(QString::fromStdString(wanted));
                // accept is protected in QFileDialog but public in QDialog, hence the call through
                // the base class.
                static_cast<QDialog*>(chooser)->accept();
            } else {
                chooser->reject();
            }
        }
    });
    CFileDelegate files(false);
    files.SetParams(0, "Pliki archiwum zbiorczego (*.car)|*.car||");
    EXPECT_EQ(files.Execute(nullptr, ""), wanted);
}

TEST(ActionEdits, OnlyWebAndMailAddressesAreOpened)
{
    // A file that really exists, so the refusal below cannot come from a missing path.
    const qx::base::TempFile file(".exe");
    const struct {
        std::string text;
        const char* target;
    } web[] = {
        {"www.biuro.pl", "http://www.biuro.pl"},
        {"biuro.pl/kontakt", "http://biuro.pl/kontakt"},
        {"https://biuro.pl", "https://biuro.pl"},
        {file.path().string(), ""},          // a file of this computer is never opened
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
    };
    for (const auto& c : web)
        EXPECT_EQ(WebTarget(c.text), c.target) << c.text;
    EXPECT_EQ(MailTarget("jan@biuro.pl"), "mailto:jan@biuro.pl");
    // The prefix is recognised in any case and kept as typed, so it is not added a second time.
    EXPECT_EQ(MailTarget("MAILTO:jan@biuro.pl"), "MAILTO:jan@biuro.pl");

    std::vector<std::string> opened;
    // The recorder returns true, which stands for a successful opening. It refers to the local
    // vector, so it must be replaced before the test ends.
    const auto previous = SetShellOpenFunction([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    Host host;
    auto* edit = static_cast<QLineEdit*>(host.create("vel_wwwedit", "", WS_BORDER, 1000));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F4); // empty: nothing
    EXPECT_TRUE(opened.empty());
    edit->setText("www.biuro.pl");
    edit->setReadOnly(true); // a web edit's button works in a read-only edit too
    QTest::keyClick(edit, Qt::Key_F4);
    EXPECT_EQ(opened, std::vector<std::string>{"http://www.biuro.pl"});

    // A file of this computer opens nothing, and the field says nothing of its own about it.
    edit->setText(QString::fromStdString(file.path().string()));
    QTest::keyClick(edit, Qt::Key_F4);
    // The count is still 1, the entry from the key press before, so this press added nothing.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(CBalloonHelp::OpenBalloons().empty());

    // A mail edit opens "mailto:" with its text, whatever the text is.
    auto* mail = static_cast<QLineEdit*>(host.create("vel_mailedit", "", WS_BORDER, 1003, QRect(10, 40, 160, 24)));
    mail->setFocus();
    mail->setText("Jan Kowalski <jan@biuro.pl>");
    QTest::keyClick(mail, Qt::Key_F4);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened.back(), "mailto:Jan Kowalski <jan@biuro.pl>");
    EXPECT_TRUE(CBalloonHelp::OpenBalloons().empty());

    // What the desktop makes of the target is its own business: nothing is shown or logged.
    edit->setFocus();
    edit->setText("www.biuro.pl");
    // From here the opener reports failure, the case in which the field must stay silent.
    SetShellOpenFunction([](const std::string&) { return false; });
    const LoggedWarnings log;
    QTest::keyClick(edit, Qt::Key_F4);
    EXPECT_TRUE(log.collected().empty());
    EXPECT_TRUE(CBalloonHelp::OpenBalloons().empty());
    SetShellOpenFunction(previous);
}

TEST(ActionEdits, HistoryKeepsFifteenEntriesInTheProfile)
{
    const qx::base::TempFile file(".ini");
    std::filesystem::remove(file.path()); // a profile starts without its file
    const auto shared = std::make_shared<qx::base::Profile>(file.path());
    qx::base::Profile& profile = *shared;
    // Set before the first field is created, so that the profile is already in place when the
    // field looks for its history.
    PldGetProcessState()->m_pProfile = shared;
    std::vector<std::string> opened;
    const auto previous = SetShellOpenFunction([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    {
        Host host;
        // The font is set on the window before the edit exists, so the edit takes it over and the
        // list can be compared with it.
        host.window.setFont(QFont(QStringLiteral("DejaVu Serif"), 13)); // the field's font, not the default one
        auto* edit = static_cast<QLineEdit*>(host.create("vel_wwwedit", "Klient", WS_BORDER | ES_VELHISTORY, 1001));
        EXPECT_TRUE(edit->text().isEmpty()) << "the template's text names the section";
        auto* www = FindSubclass<CVelWWWEdit>(edit);
        ASSERT_NE(www, nullptr);
        // The section is the template's text followed by the window class: "Klient" +
        // "vel_wwwedit".
        EXPECT_EQ(www->HistorySection(), "Klientvel_wwwedit");
        EXPECT_EQ(www->History().GetListBox()->font(), edit->font()) << "the list writes in the field's font";
        // Sixteen runs go into a list of fifteen. The newest goes to index 0 and pushes the others
        // down, so klient16 is first and klient1 drops out.
        for (int i = 1; i <= 16; ++i) {
            edit->setText(QString("www.klient%1.pl").arg(i));
            www->RunAction();
        }
        EXPECT_EQ(www->History().GetCount(), 15);
        EXPECT_EQ(www->History().GetText(0), "www.klient16.pl");
        EXPECT_EQ(www->History().FindStringExact("www.klient1.pl"), -1) << "the oldest went";
        // Hiding the field (another page, a hidden dialog) saves nothing; only its end does.
        edit->setText("www.chwilowy.pl");
        edit->hide();
        EXPECT_EQ(profile.readString("Klientvel_wwwedit", "0"), "");
        edit->show();
        edit->setText("www.ostatni.pl");
    } // the window is destroyed
    // The text left in the field joins the history at the end and takes key 0. The fourteen
    // entries klient16 to klient3 follow at keys 1 to 14, and klient2 drops out. The text shown
    // while the field was hidden had been replaced by then and is not stored.
    EXPECT_EQ(profile.readString("Klientvel_wwwedit", "0"), "www.ostatni.pl");
    EXPECT_EQ(profile.readString("Klientvel_wwwedit", "1"), "www.klient16.pl");
    EXPECT_EQ(profile.readString("Klientvel_wwwedit", "14"), "www.klient3.pl");
    {
        // A new field with another identifier but the same text and class reads the same fifteen
        // entries, so the identifier plays no part in the section.
        Host host;
        QWidget* edit = host.create("vel_wwwedit", "Klient", WS_BORDER | ES_VELHISTORY, 1002);
        EXPECT_EQ(FindSubclass<CVelWWWEdit>(edit)->History().GetCount(), 15);
    }
    PldGetProcessState()->m_pProfile.reset();
    SetShellOpenFunction(previous);
}

} // namespace
