#pragma once
// The event and error repositories behind IFlgEventRepository and IFlgErrorRepository. Each keeps its
// latest entry and, when a window has been made for it, shows the entry there in a translucent window
// that never takes the mouse. Every error also goes to the error log.

#include "platform/com/dispatch.h"
#include "platform/com/variant.h"

#include <QtCore/QPointer>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace qx::app {

class CRtRepository {
public:
    virtual ~CRtRepository();
    CRtRepository(const CRtRepository&) = delete;
    CRtRepository& operator=(const CRtRepository&) = delete;

    // The repositories keep no history.
    virtual HRESULT GetRecordset(IDispatch** recordset);

    const std::string& Title() const { return m_strTitle; }
    const std::string& LatestEntry() const { return m_strLatest; }
    // The window that shows the latest entry; the caller places and shows it and may delete it.
    QWidget* CreateRepositoryWindow(QWidget* parent = nullptr);

protected:
    explicit CRtRepository(std::string title);
    void SetLatestEntry(std::string entry);

private:
    std::string m_strTitle;
    std::string m_strLatest;
    QPointer<QWidget> m_pWindow;
};

class CRtEventRepository : public CRtRepository {
public:
    CRtEventRepository();
    // The latest entry becomes the text, the source's ProgID and its class identifier.
    virtual HRESULT AddEvent(const char* text, REFGUID source, const qx::com::Variant& unused);
};

class CRtErrorRepository : public CRtRepository {
public:
    CRtErrorRepository(std::filesystem::path logFile, std::string applicationName);
    // The latest entry becomes the text, the error, the source's class identifier and the detail,
    // and goes to the error log.
    virtual HRESULT AddError(const char* text, HRESULT error, REFGUID source, const char* detail);
    virtual HRESULT Reserved5();
    virtual HRESULT Reserved6();

    const std::filesystem::path& LogFile() const { return m_logFile; }

private:
    std::filesystem::path m_logFile;
    std::string m_strApplication;
};

// The lines an entry is painted in: split at line feeds, without an empty rest after the last one.
std::vector<std::string> entryLines(std::string_view entry);

} // namespace qx::app
