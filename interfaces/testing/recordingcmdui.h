#pragma once
// The frame's command-update object for tests: it records what a service sets on the item ("check 1",
// "radio 0", "enable 0", "text …") and names no menu, bar or window.

#include "interfaces/services.h"
#include "platform/com/object.h"

#include <string>
#include <vector>

namespace qx::interfaces::testing {

class RecordingCmdUI : public qx::com::Implements<IFlgCmdUI> {
public:
    explicit RecordingCmdUI(UINT id = 0) : id_(id) {}

    HRESULT SetCheck(long check) override { return record("check " + std::to_string(check)); }
    HRESULT SetRadio(BOOL on) override { return record("radio " + std::to_string(on)); }
    HRESULT Enable(BOOL on) override { return record("enable " + std::to_string(on)); }
    HRESULT SetText(const char* text) override { return record(std::string("text ") + (text ? text : "")); }
    HRESULT GetMenu(QMenu** menu) override { return *menu = nullptr, S_OK; }
    HRESULT GetSubMenu(QMenu** menu) override { return *menu = nullptr, S_OK; }
    HRESULT GetOther(QWidget** window) override { return *window = nullptr, S_OK; }
    HRESULT GetID(UINT* id) override { return *id = id_, S_OK; }
    HRESULT GetIndex(UINT* index) override { return *index = 0, S_OK; }

    std::vector<std::string> calls;

private:
    HRESULT record(std::string call)
    {
        calls.push_back(std::move(call));
        return S_OK;
    }

    UINT id_;
};

} // namespace qx::interfaces::testing
