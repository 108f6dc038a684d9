#pragma once
// Helpers of the application framework's tests.

#include "framework/app/datafactory.h"
#include "framework/app/info.h"
#include "framework/app/parts.h"
#include "framework/app/winapp.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/tempfile.h"
#include "sql/schema.h"

#include <QtCore/QPoint>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qx::app::testing {

// A configuration file with the given content, removed at the end of the test.
inline qx::base::TempFile configurationFile(std::string_view content)
{
    qx::base::TempFile file(".xml");
    std::ofstream(file.path(), std::ios::binary) << content;
    return file;
}

// The start-up node of a configuration with the given children.
inline std::string startupConfiguration(std::string_view children)
{
    return "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<cfg><startup>" + std::string(children) +
           "</startup></cfg>\n";
}

// A progress window that only writes down the tips it is asked to show, answering them `tipAnswer`.
class RecordingProgress : public CRtProgress {
public:
    HRESULT Start() override { return S_OK; }
    HRESULT Stop() override { return S_OK; }
    HRESULT Init(const char*, short, short) override { return S_OK; }
    HRESULT SetPos(std::uint32_t) override { return S_OK; }
    HRESULT Clear() override { return S_OK; }
    HRESULT AddText(const char*) override { return S_OK; }
    HRESULT Update() override { return S_OK; }
    HRESULT FirstIdleNotification() override { return S_OK; }
    HRESULT SecondIdleNotification() override { return S_OK; }
    HRESULT ShowTip(const char* title, const char* text, QWidget* window) override
    {
        tips.emplace_back(title, text);
        anchors.push_back({window, {}});
        return tipAnswer;
    }
    HRESULT ShowTipAt(const char* title, const char* text, long x, long y) override
    {
        tips.emplace_back(title, text);
        anchors.push_back({nullptr, QPoint(static_cast<int>(x), static_cast<int>(y))});
        return tipAnswer;
    }
    void SetText(const char*) override {}

    struct Anchor {
        QWidget* window;
        std::optional<QPoint> point;
    };
    std::vector<std::pair<std::string, std::string>> tips; // title, text
    std::vector<Anchor> anchors;                           // of each tip: its window or its point
    HRESULT tipAnswer = S_OK;
};

// An application object for one test, not started: a session and a data factory working for it.
struct TestHost {
    TestHost()
    {
        app.m_pInfo = std::make_unique<CRtInfo>();
        app.m_pDataFactory = std::make_unique<CRtDataFactory>();
        app.m_pDataFactory->SetHostInstance(app.Instance());
    }
    CRtDataFactory& factory() { return *app.m_pDataFactory; }

    int argc = 1;
    char name[8] = "qx_test";
    char* argv[2] = {name, nullptr};
    CRtWinApp app{argc, argv};
};

// The run's template of the office schema, named after the scripts' text, so that a changed script
// makes a new one.
inline std::string officeTemplateName()
{
    std::string scripts;
    for (const auto& script : qx::sql::officeScripts())
        scripts += script.name + '\n' + script.text + '\n';
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string>{}(scripts));
    return std::string("qx_template_office_") + hash;
}

// A database of the test run with the office schema.
struct OfficeDatabase {
    OfficeDatabase()
        : database(officeTemplateName(),
                   [](qx::ado::Connection& connection) { qx::sql::applyScripts(connection, qx::sql::officeScripts()); })
    {
    }

    // A new connection marked as a session of the system.
    std::shared_ptr<qx::ado::Connection> connect() const
    {
        auto connection = qx::ado::Connection::create();
        connection->open(database.connectionString() + "Application Name=Velmora QX;");
        return connection;
    }
    // Every row of a table, as text, in key order.
    std::string rows(std::string_view table, std::string_view key) const
    {
        auto connection = connect();
        const auto result = connection->execute("SELECT * FROM " + std::string(table) + " ORDER BY " + std::string(key));
        std::string text;
        for (; !result->eof(); result->moveNext()) {
            for (long i = 0; i < result->fields().count(); ++i) {
                const auto value = result->fields()[i].value();
                text += (value.isNull() ? std::string("NULL") : value.toText()) + "|";
            }
            text += "\n";
        }
        return text;
    }

    qx::ado::testing::TestDatabase database;
};

} // namespace qx::app::testing
