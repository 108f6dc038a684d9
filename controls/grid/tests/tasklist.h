#pragma once
// A list of tasks as a plug-in would describe it, and a small database behind it with Polish titles
// and names whose Polish, case-insensitive order differs from their byte order.

#include "controls/grid/basecnt.h"
#include "controls/grid/mapcustgridcfg.h"
#include "platform/ado/testing/test_database.h"

#include <array>

namespace qx::controls::testing {

enum TaskColumn : std::int32_t { kId = 1, kTitle = 2, kPerformer = 3, kAmount = 4, kStatus = 5 };

inline const CVelListInfo kTaskList{
    0, 0, nullptr, 0, 1, 1, 1, 0, 1, kTitle, 1, 18, 18, 15, "Zadania", kDefaultColor, kDefaultColor,
    nullptr, nullptr, 1, "", 0,
};

// Column records in field order: force, read-only, allow show, summable, allow sort, option, cell
// type, field, caption, order asc, order desc, expression, alias, width, format, params, image list,
// header/cell/sum alignment, sum function, visible, header caption, three fonts, six colours, table,
// column id, version.
inline const std::array<CVelColInfo, 5> kTaskColumns{{
    {1, 0, 0, 0, 0, 0, vftText, "qzd_Id", "Id", nullptr, nullptr, 0, nullptr, 40, nullptr, nullptr, 0, 0, 0, 0,
     vsfNone, 0, nullptr, nullptr, nullptr, nullptr, kDefaultColor, kDefaultColor, kDefaultColor, kDefaultColor,
     kDefaultColor, kDefaultColor, 0, kId, 0},
    {0, 0, 1, 0, 1, 0, vftText, "qzd_Tytul", "Tytuł", nullptr, nullptr, 0, nullptr, 200, nullptr, nullptr, 0, 0, 0,
     0, vsfNone, 1, nullptr, nullptr, nullptr, nullptr, kDefaultColor, kDefaultColor, kDefaultColor, kDefaultColor,
     kDefaultColor, kDefaultColor, 0, kTitle, 0},
    {0, 0, 1, 0, 1, 0, vftText, "Wykonawca.quz_Nazwisko||' '||Wykonawca.quz_Imie AS qzd_Wykonawca", "Wykonawca",
     "qzd_Wykonawca", nullptr, 1, "qzd_Wykonawca", 150, nullptr, nullptr, 0, 0, 0, 0, vsfNone, 1, nullptr, nullptr,
     nullptr, nullptr, kDefaultColor, kDefaultColor, kDefaultColor, kDefaultColor, kDefaultColor, kDefaultColor, 1,
     kPerformer, 0},
    {0, 0, 1, 1, 1, 0, vftAmount, "qzd_Kwota", "Kwota", nullptr, nullptr, 0, nullptr, 80, "2", nullptr, 0, 1, 2, 2,
     vsfSum, 0, nullptr, nullptr, nullptr, nullptr, kDefaultColor, kDefaultColor, kDefaultColor, kDefaultColor,
     kDefaultColor, kDefaultColor, 0, kAmount, 0},
    {0, 0, 1, 0, 1, 0, vftText, "qzd_Status", "Status", nullptr, nullptr, 0, nullptr, 40, nullptr, nullptr, 0, 0, 0, 0,
     vsfMax, 0, "S", nullptr, nullptr, nullptr, kDefaultColor, kDefaultColor, kDefaultColor, kDefaultColor,
     kDefaultColor, kDefaultColor, 0, kStatus, 0},
}};

inline const std::array<CVelTableInfo, 2> kTaskTables{{
    {0, 0, 0, "Zadanie", "qzd__Zadanie", "qzd_Id", nullptr, nullptr, 0, 0},
    {1, 1, 0, "Wykonawca", "qpd_Uzytkownik", "quz_Id", "qzd_IdWykonawcy", nullptr, 1, 0},
}};

inline CMapCustGridCfg taskConfiguration()
{
    return CMapCustGridCfg(&kTaskList, kTaskColumns.data(), static_cast<int>(kTaskColumns.size()), kTaskTables.data(),
                           static_cast<int>(kTaskTables.size()));
}

// Gives the container the task list under the section and opens it, 600 × 300.
inline HRESULT openTaskList(CBaseCnt& list, IFlgInstance* host, const char* section)
{
    list.SetConfig(&kTaskList, kTaskColumns.data(), static_cast<int>(kTaskColumns.size()), kTaskTables.data(),
                   static_cast<int>(kTaskTables.size()), host, section);
    list.resize(600, 300);
    return list.Init();
}

// Titles by id, in Polish order without case: 4 cele, 3 Ćwiczenia, 6 lista płac, 5 Łąka,
// 1 Zeznanie roczne, 2 żółta kartka. Performers: 1 Nowak Anna, 2 Łukasiewicz Jan, 3 Żak Ewa,
// 4 Ćwik Piotr, 5 cebula Ola; task 3 has none. Łukasiewicz and cebula are inactive.
inline void createTaskTables(const ado::testing::TestDatabase& database)
{
    database.exec(R"(
        CREATE TABLE qpd_Uzytkownik (quz_Id integer PRIMARY KEY, quz_Nazwisko citext NOT NULL, quz_Imie citext NOT NULL,
                                     quz_Status boolean NOT NULL);
        INSERT INTO qpd_Uzytkownik VALUES (1, 'Nowak', 'Anna', true), (2, 'Łukasiewicz', 'Jan', false),
            (3, 'Żak', 'Ewa', true), (4, 'Ćwik', 'Piotr', true), (5, 'cebula', 'Ola', false);
        CREATE TABLE qzd__Zadanie (qzd_Id integer PRIMARY KEY, qzd_Tytul citext NOT NULL,
                                   qzd_IdWykonawcy integer REFERENCES qpd_Uzytkownik, qzd_Kwota numeric(19,4),
                                   qzd_Status integer NOT NULL);
        INSERT INTO qzd__Zadanie VALUES (1, 'Zeznanie roczne', 1, 100.5, 2), (2, 'żółta kartka', 2, 20, 1),
            (3, 'Ćwiczenia', NULL, 5.25, 3), (4, 'cele', 3, 0, 1), (5, 'Łąka', 4, 300, 2), (6, 'lista płac', 5, 12.5, 1))");
}

} // namespace qx::controls::testing
