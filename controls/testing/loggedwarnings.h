#pragma once
// The warnings logged while it lives: the error log as the control library's tests see it.

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <string>
#include <vector>

namespace qx::controls::testing {

class LoggedWarnings {
public:
    LoggedWarnings() : previous_(qInstallMessageHandler(&LoggedWarnings::collect)) { collected().clear(); }
    ~LoggedWarnings() { qInstallMessageHandler(previous_); }
    LoggedWarnings(const LoggedWarnings&) = delete;
    LoggedWarnings& operator=(const LoggedWarnings&) = delete;
    static std::vector<std::string>& collected()
    {
        static std::vector<std::string> texts;
        return texts;
    }
    // The program's own lines: without the notices of the offscreen window system.
    static std::vector<std::string> own()
    {
        std::vector<std::string> texts;
        for (const std::string& text : collected())
            if (text.rfind("This plugin does not support", 0) != 0)
                texts.push_back(text);
        return texts;
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg)
            collected().push_back(text.toStdString());
    }
    QtMessageHandler previous_;
};

} // namespace qx::controls::testing
