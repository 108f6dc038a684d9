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

std::string Named(const std::filesystem::path& file)
{
    return "„" + file.string() + "”";
}

// `visited` holds the folders done, by their real paths: a link back up the tree is not followed
// round again, which would update the same files over and over.
void UpdateFolder(const std::filesystem::path& folder, bool subfolders, ReportUpdateResult& result,
                  std::set<std::filesystem::path>& visited)
{
    std::vector<std::filesystem::path> files, folders;
    std::error_code error;
    if (const std::filesystem::path real = std::filesystem::canonical(folder, error); !error && !visited.insert(real).second)
        return;
    error.clear();
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (IsReportFile(entry))
            files.push_back(entry.path());
        else if (entry.is_directory())
            folders.push_back(entry.path());
    }
    if (error) {
        result.errors.push_back("Nie można przeczytać folderu " + Named(folder) + ": " + error.message());
        return;
    }
    std::sort(files.begin(), files.end());
    for (std::size_t i = 0; i + 1 < files.size(); i += 2) {
        const std::filesystem::path& target = files[i];
        const std::filesystem::path& source = files[i + 1];
        result.found += 2;
        CVelRpReport from, to;
        if (!from.LoadReport(ov_string(source.c_str())) || !to.LoadReport(ov_string(target.c_str()))) {
            const bool sourceFailed = !from.GetLoadError().empty();
            result.errors.push_back("Nie można wczytać pliku " + Named(sourceFailed ? source : target) + ": " +
                                    (sourceFailed ? from.GetLoadError() : to.GetLoadError()));
            continue;
        }
        const int sourceGroup = from.FindGroupByName(kSecondPage);
        const int targetGroup = to.FindGroupByName(kSecondPage);
        if (sourceGroup < 0 || targetGroup < 0) {
            result.errors.push_back("Plik " + Named(sourceGroup < 0 ? source : target) + " nie ma grupy „" +
                                    kSecondPage + "”.");
            continue;
        }
        CReportManager::CopyCellsBetweenGroups(&from, &to, sourceGroup, targetGroup);
        to.GetReport().CheckReport();
        // A read-only file is made writable only now, when it is written.
        std::filesystem::permissions(target, std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                     error);
        if (to.GetReport().SaveReport(ov_string(target.c_str()), "", 0, 1, nullptr) == 0) {
            result.errors.push_back("Nie można zapisać pliku " + Named(target) + ".");
            continue;
        }
        ++result.updated;
    }
    if (files.size() % 2 == 1) {
        ++result.found;
        result.errors.push_back("Plik " + Named(files.back()) + " nie ma pary i został pominięty.");
    }
    if (subfolders) {
        std::sort(folders.begin(), folders.end());
        for (const std::filesystem::path& sub : folders)
            UpdateFolder(sub, true, result, visited);
    }
}

// Ten times the stored vertical step: a length in HiMetric.
int Pitch(CReport& report)
{
    return report.raster.words[1] * 10;
}

} // namespace

ReportUpdateResult VelRpUpdateReports(const std::filesystem::path& folder, bool subfolders)
{
    ReportUpdateResult result;
    std::set<std::filesystem::path> visited;
    UpdateFolder(folder, subfolders, result, visited);
    return result;
}

int SnapHeight(int height, int pitch)
{
    if (pitch <= 0)
        return height;
    for (long long k = 1; k * pitch < static_cast<long long>(height) + 10; ++k)
        if (std::llabs(height - k * pitch) <= 9)
            return static_cast<int>(k * pitch);
    return (height + 5) / 10 * 10;
}

int ChangeLPIToNewValue(CVelRpReport* report, int newPitch)
{
    if (!report)
        return 0;
    CReport& definition = report->GetReport();
    const int oldPitch = Pitch(definition);
    if (oldPitch <= 0 || newPitch <= 0)
        return 0;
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
