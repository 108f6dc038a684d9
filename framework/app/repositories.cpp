/*
 * Keeps the latest event and the latest error as text and paints each in a small translucent
 * overlay. AddEvent and AddError build an entry and pass it to SetLatestEntry, which stores it and
 * asks a living window to repaint. The window holds no copy: on each paint it reads the title and
 * entry back from its repository and splits the entry into lines. It therefore must not outlive
 * the repository, whose destructor deletes it.
 */
#include "framework/app/repositories.h"

#include "framework/app/errorlog.h"
#include "platform/base/format.h"
#include "platform/base/machine.h"
#include "platform/com/activation.h"

#include <QtGui/QPainter>
#include <QtGui/QPaintEvent>
#include <QtGui/QRegion>
#include <QtWidgets/QWidget>

namespace qx::app {

namespace {

// Pixels. The title takes y 5 to 25 and the entry's lines follow at 25, 40, 55 and so on.
constexpr int kMargin = 5;
constexpr int kTitleBottom = 25;
constexpr int kLineHeight = 15;
constexpr double kOpacity = 0.75;

// A std::string must not be built from a null pointer, so null counts as empty text.
std::string text(const char* value)
{
    return value ? value : "";
}

// A class without a registered ProgID still yields a word, so the second line of an event keeps
// its two parts.
std::string progIdText(REFGUID clsid)
{
    qx::com::Bstr progId;
    if (FAILED(qx::com::progIdFromClsid(clsid, &progId)) || progId.isNull()) return "(null)";
    return progId.str();
}

// Title on top, then the entry's lines; never takes the mouse.
class RepositoryWindow final : public QWidget {
public:
    RepositoryWindow(const CRtRepository& repository, QWidget* parent) : QWidget(parent), m_repository(repository)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Qt::Tool makes this a window of its own even when it has a parent.
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
        setWindowOpacity(kOpacity);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor textColour = palette().color(QPalette::ToolTipText);
        const QColor background = palette().color(QPalette::ToolTipBase);
        const QRect client = rect();
        painter.fillRect(client, background);
        painter.setPen(textColour);
        const QRect title(client.left() + kMargin, client.top() + kMargin, client.width() - 2 * kMargin,
                          kTitleBottom - kMargin);
        painter.drawText(title, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QString::fromStdString(m_repository.Title()));
        int top = client.top() + kTitleBottom;
        // The height is not consulted: lines below the bottom edge are clipped.
        for (const auto& line : entryLines(m_repository.LatestEntry())) {
            const QRect band(client.left() + kMargin, top, client.width() - 2 * kMargin, kLineHeight);
            painter.drawText(band, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(line));
            top += kLineHeight;
        }
    }

private:
    const CRtRepository& m_repository;
};

} // namespace

std::vector<std::string> entryLines(std::string_view entry)
{
    std::vector<std::string> lines;
    while (!entry.empty()) {
        const auto end = entry.find('\n');
        // Without a further line feed `end` is npos and substr takes the whole rest. "a\n\nb\n"
        // gives "a", "" and "b".
        lines.emplace_back(entry.substr(0, end));
        if (end == std::string_view::npos) break;
        entry.remove_prefix(end + 1);
    }
    return lines;
}

CRtRepository::CRtRepository(std::string title) : m_strTitle(std::move(title)) {}

CRtRepository::~CRtRepository()
{
    // The QPointer is null once the caller or a parent widget has deleted the window, so nothing
    // is deleted twice.
    delete m_pWindow.data();
}

HRESULT CRtRepository::GetRecordset(IDispatch**)
{
    return E_NOTIMPL;
}

QWidget* CRtRepository::CreateRepositoryWindow(QWidget* parent)
{
    // While a window lives, later calls return it and ignore their `parent`; after its deletion a
    // new one is made.
    if (!m_pWindow) m_pWindow = new RepositoryWindow(*this, parent);
    return m_pWindow;
}

void CRtRepository::SetLatestEntry(std::string entry)
{
    m_strLatest = std::move(entry);
    if (m_pWindow) m_pWindow->update();
}

CRtEventRepository::CRtEventRepository() : CRtRepository("Event Repository") {}

HRESULT CRtEventRepository::AddEvent(const char* eventText, REFGUID source, const qx::com::Variant&)
{
    SetLatestEntry(text(eventText) + "\n" + progIdText(source) + " " + qx::base::formatGuid(source));
    return S_OK;
}

CRtErrorRepository::CRtErrorRepository(std::filesystem::path logFile, std::string applicationName)
    : CRtRepository("Error Repository"), m_logFile(std::move(logFile)), m_strApplication(std::move(applicationName))
{
}

HRESULT CRtErrorRepository::AddError(const char* errorText, HRESULT error, REFGUID source, const char* detail)
{
    std::string entry = errorEntry(text(errorText), error, source, text(detail));
    // The log record needs the entry, so it is written before the entry is moved away.
    appendToErrorLog(m_logFile, errorLogRecord(qx::base::computerName(), m_strApplication, entry));
    SetLatestEntry(std::move(entry));
    return S_OK;
}

HRESULT CRtErrorRepository::Reserved5()
{
    return S_OK;
}

HRESULT CRtErrorRepository::Reserved6()
{
    return S_OK;
}

} // namespace qx::app
