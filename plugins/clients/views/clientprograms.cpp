/*
 * Carries out commands on one client's company database by handing each to a fresh CAkcja engine
 * or to the bulk operations' object, with no state kept between calls. The engine calls go through
 * withEngine, which shows a failure itself, so the void functions report nothing back. Opening the
 * company data and checking the time points can both lead on to UpdateClientFromCompany, which
 * works without the engine and shows its own errors.
 */
#include "plugins/clients/views/clientprograms.h"

#include "interfaces/office.h"
#include "framework/plugin/service/flgutil.h"
#include "platform/com/activation.h"
#include "platform/com/com_error.h"
#include "plugins/clients/bulk/akcja.h"
#include "plugins/clients/common/interfaces.h"

#include <array>

namespace qx::entara {

namespace {

constexpr UINT kFirstProgramCommand = 16512;
// The program flag each "Uruchom" command starts, in the commands' order.
constexpr std::array<long, 5> kProgramOfCommand{1, 2, 8, 16, 4};

// Runs one step of the engine made for the instance; a failure shows the engine's message.
template <class Step>
HRESULT withEngine(IFlgInstance* instance, QWidget* window, Step&& step)
{
    try {
        CAkcja engine(instance);
        const HRESULT hr = step(engine);
        // The message is read here because the engine holds it and is gone once the try block
        // ends.
        if (FAILED(hr))
            flg::FlgMessageBox(instance, window, engine.PodajKomunikat());
        return hr;
    } catch (const com::ComError& e) {
        flg::FlgMessageBox(instance, window, e.what());
        // The caught error becomes an HRESULT, so callers test one result for both kinds of
        // failure.
        return e.error();
    }
}

} // namespace

long ProgramOfCommand(UINT command)
{
    // The subtraction is unsigned, so a command below 16512 wraps to a huge index; the two tests
    // keep it out of the array. 16515 gives index 3 and flag 16, while 16517 gives index 5 and so
    // 0.
    const UINT index = command - kFirstProgramCommand;
    return command >= kFirstProgramCommand && index < kProgramOfCommand.size() ? kProgramOfCommand[index] : 0;
}

void OpenClientCompanyData(IFlgInstance* instance, QWidget* window, long client)
{
    const HRESULT hr =
        withEngine(instance, window, [&](CAkcja& engine) { return engine.OtworzDaneKlienta(client, window); });
    // 1: a right was refused (and shown); 0: the window closed and its time point was written.
    if (hr == S_OK)
        UpdateClientFromCompany(instance, window, client);
}

void StartClientProgram(IFlgInstance* instance, QWidget* window, long client, long programFlag)
{
    withEngine(instance, window, [&](CAkcja& engine) { return engine.UruchomProgram(client, programFlag); });
}

void SetClientTimePoint(IFlgInstance* instance, QWidget* window, long client)
{
    withEngine(instance, window, [&](CAkcja& engine) { return engine.UstawPunktCzasowy(client); });
}

void UpdateClientWhenTimePointsAgree(IFlgInstance* instance, QWidget* window, long client)
{
    if (SUCCEEDED(withEngine(instance, window, [&](CAkcja& engine) { return engine.SprawdzPunktyCzasowe(client); })))
        UpdateClientFromCompany(instance, window, client);
}

void UpdateClientFromCompany(IFlgInstance* instance, QWidget* window, long client)
{
    com::ComPtr<IOperacjeQv> operations;
    HRESULT hr = com::createInstance(CLSID_CoOperacjeQv, nullptr, IOperacjeQv::iid, operations.putVoid());
    if (SUCCEEDED(hr))
        hr = operations->AktualizacjaDanychKlienta(instance, com::Variant(std::int32_t(client)));
    if (FAILED(hr))
        flg::FlgShowComError(instance, window, hr, operations.get(), IOperacjeQv::iid);
}

} // namespace qx::entara
