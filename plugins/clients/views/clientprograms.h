#pragma once
// What the client views do with one client's company database through the bulk operations' engine
// and the sibling programs: open the company's data in its program (and take them over after OK),
// start a sibling program for the client, and update the client's record from the company database.
// Every failure is shown at the view's window with its cause.

#include "interfaces/host.h"
#include "platform/com/variant.h"

class QWidget;

namespace qx::entara {

// The program flag of a "Uruchom" command (16512 to 16516); 0 for another command.
long ProgramOfCommand(UINT command);

void OpenClientCompanyData(IFlgInstance* instance, QWidget* window, long client);
void StartClientProgram(IFlgInstance* instance, QWidget* window, long client, long programFlag);
// A new time point into the client's company database and the office.
void SetClientTimePoint(IFlgInstance* instance, QWidget* window, long client);
// The record from the company database, once the office's and the company's time points agree.
void UpdateClientWhenTimePointsAgree(IFlgInstance* instance, QWidget* window, long client);
// The record from the company database (the bulk operations' object).
void UpdateClientFromCompany(IFlgInstance* instance, QWidget* window, long client);

} // namespace qx::entara
