#pragma once
// What the button of an action edit does with the edit's text: open a web address, start a mail
// message, choose a folder or choose a file. Addresses are opened only when they are web or mail
// addresses; a text that names a local file is never opened from a web edit.

#include "controls/core/export.h"
#include "platform/ui/message.h"

#include <memory>
#include <string>

class QWidget;

namespace qx::controls {

class QV_EXPORT CActionDelegate {
public:
    explicit CActionDelegate(bool history) : m_bHistory(history) {}
    virtual ~CActionDelegate() = default;
    // The edit's new text; the edit is the window the action speaks from.
    virtual std::string Execute(QWidget* edit, const std::string& text) = 0;
    virtual bool CanExecute(const std::string& text) const { return !text.empty(); }
    virtual void SetParams(WPARAM, const char*) {}
    virtual const char* GetClassName() const = 0;
    bool HasHistory() const { return m_bHistory; }

private:
    bool m_bHistory;
};

class QV_EXPORT CWWWDelegate : public CActionDelegate {
public:
    using CActionDelegate::CActionDelegate;
    std::string Execute(QWidget* edit, const std::string& text) override;
    const char* GetClassName() const override { return "vel_wwwedit"; }
};

class QV_EXPORT CMailDelegate : public CActionDelegate {
public:
    using CActionDelegate::CActionDelegate;
    std::string Execute(QWidget* edit, const std::string& text) override;
    const char* GetClassName() const override { return "vel_mailedit"; }
};

class QV_EXPORT CFolderDelegate : public CActionDelegate {
public:
    using CActionDelegate::CActionDelegate;
    std::string Execute(QWidget* edit, const std::string& text) override;
    bool CanExecute(const std::string&) const override { return true; }
    const char* GetClassName() const override { return "vel_folderedit"; }
};

class QV_EXPORT CFileDelegate : public CActionDelegate {
public:
    using CActionDelegate::CActionDelegate;
    std::string Execute(QWidget* edit, const std::string& text) override;
    bool CanExecute(const std::string&) const override { return true; }
    // Low word 0: an open dialog, else a save dialog; the text up to a newline is the filter.
    void SetParams(WPARAM params, const char* filter) override;
    const char* GetClassName() const override { return "vel_fileedit"; }
    const std::string& Filter() const { return m_strFilter; }
    bool IsOpenDialog() const { return m_bOpen; }

private:
    std::string m_strFilter = "Wszystkie pliki (*.*)|*.*||";
    bool m_bOpen = true;
};

// The address a web edit opens for its text: the text itself when it has a scheme, else with
// "http://" in front; empty when the text names a local file or the address is no web address.
QV_EXPORT std::string WebTarget(const std::string& text);
// "mailto:" and the text, unless it begins so already.
QV_EXPORT std::string MailTarget(const std::string& text);
// The extension after the first '.' that follows the first '|' of a filter ("desc|*.car||" gives
// "car"); empty when there is none or it is a wildcard.
QV_EXPORT std::string DefaultExtensionOf(const std::string& filter);
// The filter in the file dialog's form: "desc|*.a;*.b|desc2|*.c||" gives
// "desc (*.a *.b);;desc2 (*.c)".
QV_EXPORT std::string DialogFilterOf(const std::string& filter);

} // namespace qx::controls
