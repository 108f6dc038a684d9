/*
 * Turns a link's text into an address and hands it to a replaceable opener. ShellOpen rejects an
 * empty target, lets SafeLinkAddress filter the rest, and calls the opener only with a non-empty
 * result; each outcome has its own SE_ code.
 */
#include "controls/views/shellopen.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

namespace qx::controls {

namespace {

ShellOpenFunction& opener()
{
    static ShellOpenFunction function = [](const std::string& address) {
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
    };
    return function;
}

} // namespace

ShellOpenFunction SetShellOpenFunction(ShellOpenFunction function)
{
    // After the swap the parameter holds the previous opener, which the caller can keep and put
    // back later.
    std::swap(opener(), function);
    return function;
}

std::string SafeLinkAddress(const std::string& target)
{
    const QString text = QString::fromStdString(target).trimmed();
    // Such a text has no scheme and would fail the checks below, so it is handled before parsing.
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return "http://" + text.toStdString();
    // A mail address opens only the mail program, whatever text follows the scheme.
    if (text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return text.toStdString();
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                           scheme != QLatin1String("mailto")))
        return {};
    if (scheme != QLatin1String("mailto") && url.host().isEmpty())
        return {};
    return text.toStdString();
}

int ShellOpen(const std::string& target)
{
    if (target.empty())
        return SE_ERR_FNF;
    const std::string address = SafeLinkAddress(target);
    if (address.empty())
        return SE_ERR_ACCESSDENIED;
    return opener()(address) ? SE_OPENED : SE_ERR_NOASSOC;
}

} // namespace qx::controls
