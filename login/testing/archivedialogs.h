#pragma once
// The backup manager's archive and restore dialogs answered as a user answers them, for tests and
// the kill tests' workers: in the archive sheet the folder is typed and OK pressed, in the restore
// dialog the archive and its password, and a question gets the answer given. The dialogs are found
// by their titles and control ids, as a user sees them, so the answers reach them whichever module
// shows them. A dialog that stays open after OK (its job failed) is closed with "Anuluj", and what
// its balloon said is kept.

#include "controls/views/balloonhelp.h"
#include "login/backup/archivecontrols.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>

#include <string>
#include <vector>

namespace qx::login::testing {

struct ArchiveDialogAnswers {
    std::string archiveFolder; // typed in the sheet; empty: the one it shows
    std::string archiveFile;   // typed in the restore dialog; empty: the one it offers
    std::string password;      // typed in the restore dialog
    bool ok = true;            // false: "Anuluj" in the sheet or the restore dialog
    bool yes = true;           // the answer to every question

    static ArchiveDialogAnswers Folder(std::string folder, bool ok = true)
    {
        ArchiveDialogAnswers answers;
        answers.archiveFolder = std::move(folder);
        answers.ok = ok;
        return answers;
    }
    static ArchiveDialogAnswers File(std::string file, bool yes = true)
    {
        ArchiveDialogAnswers answers;
        answers.archiveFile = std::move(file);
        answers.yes = yes;
        return answers;
    }
};

class ArchiveDialogs : public QObject {
public:
    explicit ArchiveDialogs(ArchiveDialogAnswers answers) : m_answers(std::move(answers))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { Answer(); });
        m_timer.start(10);
    }

    ArchiveDialogAnswers& answers() { return m_answers; }
    // What the dialogs showed: the sheet's folder and the restore dialog's archive when they opened,
    // the questions, the balloons of the dialogs that stayed open after OK, and the company that
    // each progress dialog names.
    std::vector<std::string> shownFolders, offeredFiles, questions, tips, progressCompanies;

private:
    static QWidget* Control(QWidget* dialog, int id)
    {
        for (QWidget* child : dialog->findChildren<QWidget*>())
            if (ui::controlId(child) == id)
                return child;
        return nullptr;
    }
    // Pressed from the event loop, not from the timer's slot: what the button runs (a job's progress,
    // a question) waits in loops of its own, where this timer would not fire while its slot runs.
    void Press(QWidget* dialog, int id)
    {
        QPointer<QAbstractButton> button = qobject_cast<QAbstractButton*>(Control(dialog, id));
        if (!button)
            return;
        m_pressing = true;
        QTimer::singleShot(0, this, [this, button] {
            m_pressing = false;
            ++m_clicking;
            if (button)
                button->click();
            --m_clicking;
        });
    }

    void Answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || m_pressing)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            questions.push_back(box->text().toStdString());
            Press(box, m_answers.yes ? IDYES : IDNO);
            return;
        }
        const std::string title = ui::windowText(modal);
        const int field = title == "Archiwizacja"     ? archivecontrols::IDC_ARCHIVE_FOLDER
                          : title == "Dearchiwizacja" ? archivecontrols::IDC_ARCHIVE_FILE
                                                      : 0;
        QWidget* edit = field ? Control(modal, field) : nullptr;
        if (!edit) {
            // A progress dialog: its job runs.
            if (QWidget* company = Control(modal, archivecontrols::IDC_COMPANY); company && m_progress != modal) {
                m_progress = modal;
                progressCompanies.push_back(ui::windowText(company));
            }
            return;
        }
        // While its OK runs, a dialog shows again between the end of its job's progress and OK's end.
        if (m_answered == modal && m_clicking > 0)
            return;
        if (m_answered == modal) {
            for (const controls::CBalloonHelp* balloon : controls::CBalloonHelp::OpenBalloons())
                tips.push_back(balloon->Title() + " | " + balloon->Content());
            Press(modal, IDCANCEL);
            return;
        }
        m_answered = modal;
        (field == archivecontrols::IDC_ARCHIVE_FOLDER ? shownFolders : offeredFiles).push_back(ui::windowText(edit));
        const std::string& typed = field == archivecontrols::IDC_ARCHIVE_FOLDER ? m_answers.archiveFolder
                                                                                 : m_answers.archiveFile;
        if (!typed.empty())
            ui::setWindowText(edit, typed);
        if (QWidget* password = Control(modal, archivecontrols::IDC_ARCHIVE_PASSWORD))
            ui::setWindowText(password, m_answers.password);
        Press(modal, m_answers.ok ? IDOK : IDCANCEL);
    }

    ArchiveDialogAnswers m_answers;
    QTimer m_timer;
    QPointer<QWidget> m_answered;
    QPointer<QWidget> m_progress;
    bool m_pressing = false;
    int m_clicking = 0; // presses under way
};

} // namespace qx::login::testing
