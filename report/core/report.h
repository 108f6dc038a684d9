#pragma once
// One report definition in memory: global settings, the page, the data tables with their fields
// and parameters, the groups (bands), the cells that print, the cell styles, tab stops, script
// modules and a few further lists. It loads and saves itself as a sectioned report file.

#include "report/core/exeption.h"
#include "report/core/memfile.h"
#include "report/core/ov_array.h"
#include "report/core/ov_string.h"
#include "report/core/report_records.h"
#include "report/core/scrivel_export.h"
#include "report/core/text_cell.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace qx::report {

// A report image handed out in memory: its size, and its bytes unless they could not be allocated.
struct SCRIVEL_EXPORT ReportBinaryBlock {
    ReportBinaryBlock() = default;
    explicit ReportBinaryBlock(std::vector<std::uint8_t> image)
        : size(static_cast<std::int64_t>(image.size())), bytes(std::move(image))
    {
    }

    std::int64_t size = 0;
    std::vector<std::uint8_t> bytes;
};

// The members of a report; CReport adds what copying, loading and checking do with them.
struct SCRIVEL_EXPORT CReportData {
    // Global words by their numbers, 1 to 15 and 17 (the orientation, word 16, is `portrait`).
    std::array<std::int32_t, 18> globalWords{0, 0, 0, 0xFF0000};
    std::int32_t spareWord = 0; // copied with the report, never stored
    ov_string defaultDriver;
    ov_string numberFormat{"0.00"};
    ov_string numberSeparators{" ,"};
    ov_string dateFormat{"ShortDate"};
    ov_string dateSeparators{"/:"};
    char curGroupSymbol = ' ';
    char curCommaSymbol = ',';
    std::int32_t curFractDigits = 2;
    std::int32_t curGroupDigits = 3;
    string_array moduleNames;
    string_array moduleTexts;
    // Global texts by their numbers, 1 to 7 and 10.
    std::array<ov_string, 11> globalTexts;
    ov_string initProgram;
    ov_string startScript;
    string_array declarations; // "{declare table ..." per table, rebuilt by BuildDbDeclarations
    rPage page = rPage::A4();
    dbInfo_array databases;
    grp_array groups;
    cell_array cells;
    cell_array styles;
    rRaster raster;
    tab_array tabs;
    var_array variables;
    ov_string description;
    rRange range;
    std::int32_t portrait = 1; // 0 landscape
    string_array stringList5;  // not stored in the file
    filt_array filters;        // not stored in the file
};

class SCRIVEL_EXPORT CReport : public CReportData {
public:
    static constexpr std::int32_t kFileVersion = 81;
    // Group ids of converted old reports' special groups start here; they index no group.
    static constexpr std::int32_t kSpecialGroupIds = 14383;

    CReport() = default;
    // A report that loads nothing: the page keeps the record's zeros, and the table list holds three
    // empty descriptions. The arguments are those its callers pass; none of them is read.
    CReport(const ov_string& fileName, std::int32_t, void*);
    // A copy takes the cells as they are; an assignment clears their old line flags and marks the
    // group runs again, as loading does.
    CReport(const CReport& other) = default;
    CReport& operator=(const CReport& other);
    CReport(CReport&&) = default;
    CReport& operator=(CReport&&) = default;

    int ReportOK() const { return 1; }

    // Mode 0 reads the named file, mode 1 the block. The image size after a complete read, or 0
    // (no file, an empty image, an unknown head) with the report unchanged. A damaged image
    // throws basic_exeption with ovErrDamagedReport and leaves the report unchanged.
    int LoadReport(const ov_string& fileName, int mode, const ReportBinaryBlock* block);
    // Mode 0 writes the file and gives the bytes written (0 when it cannot be written); mode 1
    // with flag 1 fills the block and gives 1; anything else gives 0.
    int SaveReport(const ov_string& fileName, const ov_string& description, int mode, int flag,
                   ReportBinaryBlock* block) const;
    ReportBinaryBlock GetBinaryReport() const;
    // Gives back the bytes of a block the library filled; the block itself stays its holder's.
    static void FreeMem(ReportBinaryBlock* block);

    // Marks group runs, rebuilds the declarations and tidies group flags; gives 0.
    int CheckReport();
    int BuildDbDeclarations();
    // 1 when the key texts of every table agree; else 0 with the failing table's index.
    int CheckRelationsValidation(int& index);

    // Kind 1: the first group of that name; -1 otherwise.
    int FindGroup(int kind, const ov_string& name) const;
    // A cell index by kind (1-4 by group, 10-11 ends of a printed line, 12 by alias), or -1.
    int FindCell(int kind, const ov_string& name, int index) const;

    // Marks the first (0x10000) and last (0x20000) cell of each run of cells of one group.
    void MarkGroupRuns();

private:
    void ReadImage(COVMemFile& file, int version);
    void WriteImage(COVMemFile& file) const;
    bool GroupNamed(int groupId, const ov_string& name) const;
};

} // namespace qx::report
