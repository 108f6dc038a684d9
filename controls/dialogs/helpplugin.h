#pragma once
// Context help of a window: a subclass object that answers the help command (WM_COMMANDHELP) by
// opening the topic's page. Help files are folders of HTML pages beside the program: the file
// "Pomoc\VelmoraQX.chm" of the help folder is the folder "Pomoc/VelmoraQX" and its topic
// "Klienci" the page "Klienci.htm" in it; the page opens in the system's browser.

#include "controls/core/export.h"
#include "controls/core/subclasswnd.h"

#include <QtCore/QUrl>

#include <filesystem>
#include <functional>
#include <string>

namespace qx::controls {

// The program's help file, which every window's topic belongs to.
inline constexpr const char* kProgramHelpFile = "Pomoc\\VelmoraQX.chm";

class QV_EXPORT CVelHelpPlugin : public CSubclassWnd {
public:
    CVelHelpPlugin() : CSubclassWnd(true) {}

    void Init(QWidget* window, const std::string& helpFile, const std::string& topic);
    bool windowProc(QEvent* event) override;

    // The help folder of every window; set once at start-up to the program's folder.
    static void SetHelpPath(const std::string& path);
    static const char* GetHelpPath();
    // The page of a help file's topic under the help folder.
    static std::filesystem::path TopicPage(const std::string& helpFile, const std::string& topic);

    // Opens a page; the default hands it to the desktop's browser. Tests replace it.
    using Viewer = std::function<bool(const QUrl& page)>;
    static void SetViewer(Viewer viewer);

    const std::string& Topic() const { return m_strTopic; }

protected:
    // Opens the topic; a page that does not exist is reported at the window. Always handled.
    bool OnCommandHelp();

private:
    std::string m_strTopic;
    std::string m_strHelpFile;
};

} // namespace qx::controls
