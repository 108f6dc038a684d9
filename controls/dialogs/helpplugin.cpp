/*
 * Answers the help command of a hooked window by opening an HTML page. Init stores the help file
 * and topic and hooks the window; windowProc then catches WM_COMMANDHELP, and OnCommandHelp builds
 * the page's path and passes it to the viewer. The help folder and the viewer sit in one static
 * state, so a change to either applies to all windows at once.
 */
#include "controls/dialogs/helpplugin.h"

#include "controls/core/errorinfo.h"
#include "controls/dialogs/flgdialog.h"
#include "platform/ui/messagebox.h"

#include <QtGui/QDesktopServices>
#include <QtWidgets/QApplication>

#include <mutex>

namespace qx::controls {

namespace {

struct HelpState {
    std::mutex mutex;
    std::string path;
    CVelHelpPlugin::Viewer viewer;
};

HelpState& helpState()
{
    // Built on first use, so it can also be called while other static objects are still being
    // constructed.
    static HelpState instance;
    return instance;
}

// "Pomoc\VelmoraQX.chm" → "Pomoc/VelmoraQX": the folder that stands for the compiled file.
std::filesystem::path folderOfHelpFile(std::string helpFile)
{
    // Only Windows reads a backslash as a folder separator; as a slash it splits the path on other
    // systems too.
    for (char& c : helpFile)
        if (c == '\\')
            c = '/';
    std::filesystem::path folder(helpFile);
    if (folder.extension() == ".chm")
        folder.replace_extension();
    return folder;
}

} // namespace

void CVelHelpPlugin::Init(QWidget* window, const std::string& helpFile, const std::string& topic)
{
    m_strHelpFile = helpFile;
    m_strTopic = topic;
    HookWindow(window);
}

bool CVelHelpPlugin::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event); m && m->message == WM_COMMANDHELP) {
        m->result = OnCommandHelp() ? 1 : 0;
        return true;
    }
    return CSubclassWnd::windowProc(event);
}

void CVelHelpPlugin::SetHelpPath(const std::string& path)
{
    auto& s = helpState();
    const std::lock_guard lock(s.mutex);
    s.path = path;
}

const char* CVelHelpPlugin::GetHelpPath()
{
    return helpState().path.c_str();
}

std::filesystem::path CVelHelpPlugin::TopicPage(const std::string& helpFile, const std::string& topic)
{
    // An empty folder leaves the page relative to the current directory.
    return std::filesystem::path(GetHelpPath()) / folderOfHelpFile(helpFile) / (topic + ".htm");
}

void CVelHelpPlugin::SetViewer(Viewer viewer)
{
    auto& s = helpState();
    const std::lock_guard lock(s.mutex);
    s.viewer = std::move(viewer);
}

bool CVelHelpPlugin::OnCommandHelp()
{
    const std::filesystem::path page = TopicPage(m_strHelpFile, m_strTopic);
    std::error_code error;
    // The balloons point at the control the user is in, not at the corner of a large window; the
    // page is named, its folder is no business of the user's.
    const auto tell = [this](const std::string& text) {
        QWidget* focus = QApplication::focusWidget();
        TipMsgBox(focus && window()->isAncestorOf(focus) ? focus : window(), "Pomoc", text, MB_ICONEXCLAMATION);
    };
    // With an error code the check does not throw: an unreadable folder counts as a missing page.
    if (!std::filesystem::is_regular_file(page, error)) {
        tell("Pomoc do tego okna nie jest zainstalowana (brak strony „" + page.filename().string() + "”).");
        return true;
    }
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(page.string()));
    // The viewer is copied under the lock and called after it. A viewer that itself called
    // SetViewer would otherwise wait for a mutex its own thread holds.
    Viewer viewer;
    {
        auto& s = helpState();
        const std::lock_guard lock(s.mutex);
        viewer = s.viewer;
    }
    if (!(viewer ? viewer(url) : QDesktopServices::openUrl(url)))
        tell("Nie można otworzyć strony pomocy „" + page.filename().string() + "”.");
    return true;
}

} // namespace qx::controls
