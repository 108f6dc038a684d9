#pragma once
// The items of a combo link (a link that keeps its list as a list box does, answering LB_ messages),
// filled from the rows of a statement: each row's text by a message format, its identifier as the
// item's data.

#include "controls/dialogs/fill.h"
#include "platform/ado/connection.h"
#include "platform/ui/styles.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace qx::controls {
class CFlgDataExchange;
}

namespace qx::entara {

// The style of a filter band's label (a static that keeps one line): the band sizes each label to
// its text, and a wrapping label would break inside that width and show its first word only.
inline constexpr DWORD kFilterLabelStyle = WS_CHILD | WS_VISIBLE | 0xC /* SS_LEFTNOWORDWRAP */;

void addLinkEntry(QWidget* link, const std::string& text, long data, int at = -1);
// Empties the list and fills it; false when the rows could not be read (the list keeps what came).
bool fillLinkList(QWidget* link, const std::shared_ptr<ado::Connection>& connection, std::string_view sql,
                  const controls::FillColumns& columns);
// The item data of the entries, in order.
std::vector<long> linkEntryIds(QWidget* link);
std::string linkEntryText(QWidget* link, int index);
// Chooses the first entry with the data; false (nothing chosen) when there is none.
bool selectLinkEntry(QWidget* link, long data);
// The exchange's form of the above for a link of the dialog: a value the list has lost becomes the
// default as well, so the dialog holds what it shows.
void DLX_LBIdentOrDefault(controls::CFlgDataExchange& dx, int id, long& value, long fallback);
// The data of the chosen entry; `none` when nothing is chosen.
long chosenLinkEntry(QWidget* link, long none);

} // namespace qx::entara
