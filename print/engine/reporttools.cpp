#include "print/engine/reporttools.h"

#include "platform/base/textcase.h"
#include "print/engine/velrpreport.h"
#include "report/runtime/page_settings.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace qx::print {

using namespace qx::report;

namespace {

constexpr const char* kSecondPage = "Strona druga";

bool IsReportFile(const std::filesystem::directory_entry& entry)
{
    return entry.is_regular_file() && base::equalNoCase(entry.path().extension().string(), ".hdr");
}

// A file visited is made writable before anything is read from it, whether or not it is written.
void MakeWritable(const std::filesystem::path& file)
{
    std::error_code error;
    std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, error);
}

// A file that cannot be loaded skips its pair without a word.
bool Load(CVelRpReport& report, const std::filesystem::path& file)
{
    return report.LoadReport(ov_string(file.c_str()));
}

struct Counts {
    int updated = 0;
    int found = 0;
};

// `visited` holds the folders done, by their real paths: a link back up the tree is not followed
// round again, which would update the same files over and over.
Counts UpdateFolder(const std::filesystem::path& folder, bool subfolders, CVelRpReport& source, CVelRpReport& target,
                    std::set<std::filesystem::path>& visited)
{
    Counts counts;
    std::error_code error;
    if (const std::filesystem::path real = std::filesystem::canonical(folder, error); !error && !visited.insert(real).second)
        return counts;
    std::vector<std::filesystem::path> files, folders;
    error.clear();
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (IsReportFile(entry))
            files.push_back(entry.path());
        else if (entry.is_directory())
            folders.push_back(entry.path());
    }
    // A folder that cannot be read gives what was listed, and nothing is said of it.
    // The pairs follow the names' order, the same on every run.
    std::sort(files.begin(), files.end());
    for (std::size_t i = 0; i < files.size(); i += 2) {
        const std::filesystem::path& targetFile = files[i];
        ++counts.found;
        MakeWritable(targetFile);
        // The last file alone pairs with the one listed before it; a file alone in the folder with none.
        const bool more = i + 2 < files.size();
        ++counts.found;
        const std::size_t sourceIndex = i + 1 < files.size() ? i + 1 : i - 1;
        if (i + 1 >= files.size() && i == 0)
            break;
        const std::filesystem::path& sourceFile = files[sourceIndex];
        MakeWritable(sourceFile);
        if (Load(source, sourceFile) && Load(target, targetFile)) {
            // A group missing on either side goes to the copy as -1, as found.
            CExtReportManager::CopyCellsBetweenGroups(&source, &target, source.FindGroupByName(kSecondPage),
                                                   target.FindGroupByName(kSecondPage));
            target.GetReport().CheckReport();
            // A failed save is not counted, and not reported.
            if (target.GetReport().SaveReport(ov_string(targetFile.c_str()), "", 0, 1, nullptr) != 0)
                ++counts.updated;
        }
        if (!more)
            break;
    }
    if (subfolders) {
        std::sort(folders.begin(), folders.end());
        for (const std::filesystem::path& sub : folders) {
            const Counts below = UpdateFolder(sub, true, source, target, visited);
            counts.updated += below.updated;
            counts.found += below.found;
        }
    }
    return counts;
}

// Ten times the stored vertical step: a length in HiMetric.
int Pitch(CReport& report)
{
    return report.raster.words[1] * 10;
}

// The first whole number of lines within 9 of the height, else the height in whole tenths of a
// millimetre; the pitch is positive.
int SnapHeight(int height, int pitch)
{
    for (long long k = 1; k * pitch < static_cast<long long>(height) + 10; ++k)
        if (std::llabs(height - k * pitch) <= 9)
            return static_cast<int>(k * pitch);
    return (height + 5) / 10 * 10;
}

} // namespace

int VelRpUpdateReports(const std::string& folder, int subfolders, int* updated, int* found)
{
    CVelRpReport source, target;
    std::set<std::filesystem::path> visited;
    const Counts counts = UpdateFolder(folder, subfolders != 0, source, target, visited);
    if (updated)
        *updated = counts.updated;
    if (found)
        *found = counts.found;
    return 1;
}

int ChangeLPIToNewValue(CVelRpReport* report, int newPitch)
{
    if (!report)
        return 1;
    CReport& definition = report->GetReport();
    const int oldPitch = Pitch(definition);
    // The layout is measured in lines of the old pitch: without one there is nothing to move.
    if (oldPitch <= 0)
        return 1;
    const auto lines = [&](std::int32_t value) { return value / oldPitch * newPitch; };
    const auto height = [&](std::int32_t value) { return (value + 50) / oldPitch * newPitch; };
    std::int32_t excess = 0;
    for (int g = definition.groups.GetFirstIndex(); g <= definition.groups.GetLastIndex(); ++g) {
        rGroup& group = definition.groups.Element(g);
        if (group.id >= CReport::kSpecialGroupIds)
            continue;
        excess = 0;
        const auto oldHeight = static_cast<std::int32_t>(group.height);
        group.height = static_cast<std::uint32_t>(height(oldHeight));
        if ((group.flags & groupPageFooter) && oldHeight >= 0)
            excess = oldHeight;
        const int first = report->FindFirstCellInGroup(g), last = report->FindLastCellInGroup(g);
        for (int c = first; first >= 0 && last >= 0 && c <= last; ++c) {
            CXTextCell& cell = definition.cells.Element(c);
            cell.SetTop(lines(cell.GetTop()));
            cell.SetHeight(height(cell.GetHeight()));
        }
    }
    OutlineBottom(definition.page) -= excess;
    for (int g = definition.groups.GetFirstIndex(); g <= definition.groups.GetLastIndex(); ++g) {
        if (definition.groups.Element(g).id < CReport::kSpecialGroupIds)
            continue;
        const int first = report->FindFirstCellInGroup(g), last = report->FindLastCellInGroup(g);
        for (int c = first; first >= 0 && last >= 0 && c <= last; ++c) {
            CXTextCell& cell = definition.cells.Element(c);
            const std::uint32_t code = cell.GetYTab() >> 8;
            const bool keep = code == 6 || code == 7 || code == 9 || code == 10 ||
                              ((code == 5 || code == 8) && cell.GetTop() > definition.page.height / 2);
            if (!keep)
                cell.SetTop(lines(cell.GetTop()));
            cell.SetHeight(height(cell.GetHeight()));
        }
    }
    definition.raster.words[1] = newPitch / 10;
    for (int c = definition.cells.GetFirstIndex(); c <= definition.cells.GetLastIndex(); ++c) {
        CXTextCell& cell = definition.cells.Element(c);
        cell.SetFontSize(cell.GetFontSize() * newPitch / oldPitch);
    }
    return 1;
}

void CheckSnapToGrid(CVelRpReport* report)
{
    if (!report)
        return;
    CReport& definition = report->GetReport();
    const int pitch = Pitch(definition);
    if (pitch <= 0)
        return;
    for (int g = definition.groups.GetFirstIndex(); g <= definition.groups.GetLastIndex(); ++g)
        report->SetGroupHeight(g, SnapHeight(static_cast<std::int32_t>(definition.groups.Element(g).height), pitch));
    for (int c = definition.cells.GetFirstIndex(); c <= definition.cells.GetLastIndex(); ++c) {
        CXTextCell& cell = definition.cells.Element(c);
        cell.SetHeight(SnapHeight(cell.GetHeight(), pitch));
    }
}

} // namespace qx::print
