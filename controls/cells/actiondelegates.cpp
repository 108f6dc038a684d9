/*
 * Carries out the action behind an edit field: opens its text as a web or mail address through the
 * shell, or lets the user pick a folder or file in a dialog. Each Execute takes the current text
 * and returns the resulting one; the link delegates hand it back unchanged, the dialog ones
 * replace it only when something was picked. The free functions prepare addresses and filters as
 * plain strings beforehand. CFileDelegate's dialog depends on the mode and filter last stored by
 * SetParams.
 */
#include "controls/cells/actiondelegates.h"

#include "controls/core/errorinfo.h"
#include "controls/core/windowhelpers.h"
#include "controls/views/shellopen.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>

namespace qx::controls {

namespace {

bool startsWithTextNoCase(const std::string& text, const std::string& prefix)
{
    return QString::fromStdString(text).startsWith(QString::fromStdString(prefix), Qt::CaseInsensitive);
}

} // namespace

std::string WebTarget(const std::string& text)
{
    const QString trimmed = QString::fromStdString(text).trimmed();
    // A path of this computer is never opened from a web address field.
    if (trimmed.isEmpty() || QFileInfo::exists(trimmed))
        return {};
    const bool scheme = trimmed.contains(QLatin1String("://")) || trimmed.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
    return SafeLinkAddress(scheme ? trimmed.toStdString() : "http://" + trimmed.toStdString());
}

std::string MailTarget(const std::string& text)
{
    return startsWithTextNoCase(text, "mailto:") ? text : "mailto:" + text;
}

std::string DefaultExtensionOf(const std::string& filter)
{
    const auto bar = filter.find('|');
    if (bar == std::string::npos)
        return {};
    // Searching past the bar skips dots in the description: "Pliki (*.car)|*.car;*.txt" gives
    // "car", the first pattern's extension.
    const auto dot = filter.find('.', bar + 1);
    if (dot == std::string::npos)
        return {};
    const auto end = filter.find_first_of("|;", dot + 1);
    const std::string extension = filter.substr(dot + 1, end == std::string::npos ? std::string::npos : end - dot - 1);
    // "*.*" yields "*", which is no usable suffix, so the result is empty.
    return extension.find_first_of("*?") == std::string::npos ? extension : std::string();
}

// "Obrazy|*.png;*.jpg|Inne|*.*" becomes "Obrazy (*.png *.jpg);;Inne (*.*)", since Qt parts
// patterns by spaces and entries by double semicolons.
std::string DialogFilterOf(const std::string& filter)
{
    std::string result;
    std::size_t pos = 0;
    while (pos < filter.size()) {
        const auto bar = filter.find('|', pos);
        // An empty description, as after a closing "||", ends the list, and so does a rest without
        // a bar.
        if (bar == std::string::npos || bar == pos)
            break;
        const std::string description = filter.substr(pos, bar - pos);
        const auto next = filter.find('|', bar + 1);
        std::string patterns = filter.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
        std::replace(patterns.begin(), patterns.end(), ';', ' ');
        if (!result.empty())
            result += ";;";
        // "Pliki (*.car)|*.car": the description shows its patterns already.
        const std::string shownPatterns = " (" + patterns + ")";
        result += description.ends_with(shownPatterns) ? description : description + shownPatterns;
        if (next == std::string::npos)
            break;
        pos = next + 1;
    }
    return result;
}

// A file of this computer or another scheme is never opened from a web address field: nothing
// happens, as when the shell has nothing to open.
std::string CWWWDelegate::Execute(QWidget*, const std::string& text)
{
    if (const std::string target = WebTarget(text); !target.empty())
        ShellOpen(target);
    return text;
}

std::string CMailDelegate::Execute(QWidget*, const std::string& text)
{
    ShellOpen(MailTarget(text));
    return text;
}

std::string CFolderDelegate::Execute(QWidget*, const std::string& text)
{
    const QString folder = QFileDialog::getExistingDirectory(ApplicationMainWindow(), QStringLiteral("Wybierz folder"));
    return folder.isEmpty() ? text : folder.toStdString();
}

void CFileDelegate::SetParams(WPARAM params, const char* filter)
{
    m_bOpen = LOWORD(params) == 0;
    // A null filter keeps the one set before; otherwise only the text up to the first line break
    // counts.
    if (filter) {
        const std::string value = filter;
        m_strFilter = value.substr(0, value.find('\n'));
    }
}

std::string CFileDelegate::Execute(QWidget* edit, const std::string& text)
{
    QFileDialog dialog(edit ? edit->window() : nullptr);
    dialog.setAcceptMode(m_bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Open as well as save takes a name of a file that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromStdString(DialogFilterOf(m_strFilter)));
    // Qt appends this suffix to a name typed without one; an empty suffix adds nothing.
    dialog.setDefaultSuffix(QString::fromStdString(DefaultExtensionOf(m_strFilter)));
    dialog.selectFile(QString::fromStdString(text));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return text;
    return dialog.selectedFiles().front().toStdString();
}

} // namespace qx::controls
