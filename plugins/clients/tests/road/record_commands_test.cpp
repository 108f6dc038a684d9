// Every service view of the program with a current row, and each record command as the menus, tool
// buttons and title links send it (a command of the main window), by its keys, and by the update
// that offers it: a view offers the commands its design gives it; any other is not offered and,
// sent all the same, asks nothing and adds or deletes nothing in the office's tables.

#include "plugins/clients/tests/road/road_program.h"

#include <QtCore/QKeyCombination>

#include <cstring>
#include <sstream>

namespace qx::entara::testing {
namespace {

enum Command : unsigned { kAdd = 1, kEdit = 2, kDelete = 4, kPrint = 8, kShow = 16, kAddCopy = 32, kAll = 63 };

struct CommandCase {
    const char* name;
    UINT id;
    Command command;
    std::vector<QKeyCombination> keys;
};

const CommandCase kCommands[] = {
    {"Dodaj", 13312, kAdd, {Qt::Key_Insert, Qt::CTRL | Qt::Key_N}},
    {"Dodaj zbiorczo", 13313, kAdd, {}},
    {"Popraw", 13328, kEdit, {Qt::Key_Return}},
    {"Usuń", 13344, kDelete, {Qt::Key_Delete}},
    {"Drukuj", 13360, kPrint, {Qt::CTRL | Qt::Key_P}},
    {"Pokaż", 13376, kShow, {Qt::Key_F3}},
    {"Dodaj jako kopię", 13392, kAddCopy, {}},
};

struct ViewCase {
    const char* progId;
    unsigned answered;
    // The list has rows only once the user chose what to compute.
    bool rowsAfterAChoice = false;
};

// What each view's design gives it.
const ViewCase kViews[] = {
    {"Tarvik.Podmioty.1", kAdd | kEdit | kDelete | kShow},
    {"Tarvik.Klienci.1", kEdit | kShow},
    {"Tarvik.Atrybuty.1", kEdit | kShow},
    {"Tarvik.Bazy.1", 0},
    // "Zrealizuj" is the tasks' own command; a task is deleted among the templates. "Drukuj" prints
    // nothing there.
    {"Tarvik.Zadania.1", kAdd | kEdit | kPrint | kShow},
    {"Tarvik.WzorceZadan.1", kAdd | kEdit | kDelete | kPrint | kShow},
    // Enter opens the chosen entry of the hubs.
    {"Tarvik.Administracja.1", kEdit},
    {"Tarvik.ParametryQX.1", 0},
    {"Tarvik.SlownikiQX.1", 0},
    {"Tarvik.Zestawienia.1", kEdit},
    {"Tarvik.Raporty.1", kAll},
    {"Vantel.RozliczeniaKlienta.1", kAll, true},
    {"Vantel.RozliczeniaOgolne.1", kAll},
};

std::string littleEndian(std::int32_t value)
{
    std::string bytes(4, '\0');
    for (int b = 0; b < 4; ++b)
        bytes[std::size_t(b)] = char(std::uint32_t(value) >> (8 * b));
    return bytes;
}

std::string dateBytes(const com::OleDateTime& date)
{
    const double value = date.value();
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes + littleEndian(0);
}

// The user's stored view of a section, as the view writes it: the version, then the view's bytes.
void StoreViewConfiguration(const std::shared_ptr<ado::Connection>& office, const std::string& section,
                            const std::string& bytes)
{
    std::ostringstream hex;
    for (const char c : littleEndian(1) + bytes)
        hex << "0123456789abcdef"[(std::uint8_t(c) >> 4)] << "0123456789abcdef"[std::uint8_t(c) & 15];
    office->executeNoRecords("INSERT INTO vw__Konfiguracja (vwcg_Section, vwcg_User, vwcg_Data) VALUES ('" + section +
                             "', 1, '\\x" + hex.str() + "'::bytea)");
}

// A task of the head user due in June 2020, shown by the tasks view for that span; an operation of
// the log naming the first client; the panel showing that client.
void PrepareRows(const std::shared_ptr<ado::Connection>& office)
{
    const std::string client = scalar(office, "SELECT min(qkh_Id) FROM qkh__Kontrahent");
    office->executeNoRecords("INSERT INTO qzd__Zadanie (qzd_Id, qzd_Tytul, qzd_TerminWykonania, qzd_Typ, qzd_IdTworcy, "
                             "qzd_IdWykonawcy) VALUES (1, 'Przegląd dokumentów', '2020-06-15 12:00', 1, 1, 1)");
    office->executeNoRecords("INSERT INTO qrp_Raport (qrp_Operacja, qrp_Okres, qrp_IdUzytkownik) VALUES "
                             "('Deklaracja VAT-7/VAT-7K', '2020-06', 1)");
    office->executeNoRecords("INSERT INTO qrp_RaportSzczegol (qrs_IdRaport, qrs_IdKontrahent, qrs_Opis) "
                             "SELECT max(qrp_Id), " + client + ", 'OK' FROM qrp_Raport");
    const std::string anyPeriod = littleEndian(1) + littleEndian(18) + dateBytes(com::OleDateTime(2020, 6, 1, 0, 0, 0)) +
                                  dateBytes(com::OleDateTime(2020, 6, 30, 23, 59, 59)) + littleEndian(-2) +
                                  littleEndian(INT32_MIN);
    StoreViewConfiguration(office, "Tarvik.Zadania", anyPeriod);
    StoreViewConfiguration(office, "Tarvik.Panel", littleEndian(1) + littleEndian(333) + littleEndian(std::stoi(client)));
}

// The rows of the tables of the office's records (not the users' settings, which the views keep as
// they go).
std::string RecordRows(const std::shared_ptr<ado::Connection>& office)
{
    const auto tables = office->execute(
        "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' AND table_type = 'BASE TABLE'"
        " AND table_name NOT ILIKE '%konfiguracja%' AND table_name NOT IN ('vel_blokada', 'pd_identyfikator')"
        " ORDER BY table_name");
    std::string rows;
    for (; !tables->eof(); tables->moveNext()) {
        const std::string table = tables->fields()[0L].value().toText();
        rows += table + "=" + scalar(office, "SELECT count(*) FROM \"" + table + "\"") + " ";
    }
    return rows;
}

// The view's current row: the first row of its list, or the list box's first entry, which the hubs
// choose when they open; the panel shows the client it was left with.
void ChooseCurrentRow(ProgramRun& run, const ViewCase& view)
{
    QWidget* pane = run.frame->ViewPane();
    ASSERT_NE(pane, nullptr);
    for (auto* list : pane->findChildren<QAbstractItemView*>())
        if (list->isVisible() && list->model()) {
            if (view.rowsAfterAChoice) {
                list->setFocus();
                return;
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() > 0; }, 10000)) << "the list has no row";
            if (ui::windowClass(list) == "GXWND")
                ASSERT_TRUE(run.ClickFirstRow());
            else
                list->setFocus();
            return;
        }
    pane->setFocus();
}

bool IsOffered(ProgramRun& run, UINT id)
{
    Offered probe;
    probe.id = id;
    probe.doUpdate(*static_cast<ui::CommandTarget*>(run.frame), true);
    return probe.enabled;
}

// A link of the view's title carrying the command, when it has one.
QWidget* TitleLink(ProgramRun& run, UINT id)
{
    for (QWidget* control : run.frame->ViewPane()->findChildren<QWidget*>())
        if (ui::controlId(control) == int(id) && ui::windowClass(control) == "vel_hyperlink")
            return control;
    return nullptr;
}

TEST(RecordCommands, EachViewOffersTheRecordCommandsOfItsDesignAndNoOther)
{
    ado::testing::useTestCluster();
    std::string name = dbsrv::testing::uniqueName("polecenia");
    std::replace(name.begin(), name.end(), ' ', '_');
    const dbsrv::testing::DropAtEnd drop({name});
    ProgramRun run(name);
    MakeOfficeDatabase(*run.program, name);
    const auto office = dbsrv::testing::connectTo(name);
    ModalAnswers answers;
    ASSERT_TRUE(run.Start());
    AddSampleClients(*office);
    ASSERT_TRUE(run.Command(qx::frame::ID_REFRESH));
    PrepareRows(office);

    for (const ViewCase& view : kViews) {
        SCOPED_TRACE(view.progId);
        CLSID clsid{};
        ASSERT_EQ(com::clsidFromProgId(view.progId, &clsid), S_OK);
        EXPECT_TRUE(run.frame->FireService(clsid, com::Variant(), false));
        ASSERT_TRUE(run.WaitForService(clsid));
        ChooseCurrentRow(run, view);
        for (const CommandCase& command : kCommands) {
            SCOPED_TRACE(command.name);
            const bool answered = (view.answered & command.command) != 0;
            EXPECT_EQ(IsOffered(run, command.id), answered);
            if (QWidget* link = TitleLink(run, command.id)) {
                EXPECT_EQ(link->isEnabled(), answered) << "the title's link";
            }
            if (answered)
                continue;
            const std::string before = RecordRows(office);
            for (const QKeyCombination key : command.keys) {
                ChooseCurrentRow(run, view);
                QWidget* focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                QTest::keyClick(focus, key.key(), key.keyboardModifiers());
                QCoreApplication::processEvents();
                EXPECT_EQ(RecordRows(office), before) << "by the key";
            }
            ui::sendMessage(run.frame, WM_COMMAND, command.id, 0);
            QCoreApplication::processEvents();
            EXPECT_EQ(RecordRows(office), before) << "by the command";
        }
        EXPECT_TRUE(answers.shown.empty()) << "asked: " << answers.shown.front();
        answers.shown.clear();
    }
    run.Close();
}

} // namespace
} // namespace qx::entara::testing
