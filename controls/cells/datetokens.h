#pragma once
// The parts of a date field: day, month and year fields and the literal separators between them,
// built from a format such as "dd-mm-rrrr" ("r" standing for the year). Each part writes itself
// into the display text and remembers where it stands there; a field takes typed digits, turns
// them into the date when it is complete or left, and steps the date by its unit.

#include "controls/core/export.h"
#include "platform/com/oledatetime.h"

#include <memory>
#include <string>
#include <vector>

namespace qx::controls {

class QV_EXPORT CDtToken {
public:
    enum Kind { field = 0, separator = 1 };

    explicit CDtToken(Kind kind);
    virtual ~CDtToken() = default;

    virtual void SetMin(const com::OleDateTime& date) { m_dateMin = date; }
    virtual void SetMax(const com::OleDateTime& date) { m_dateMax = date; }
    // Appends the part's text for the date to the display text and records where it stands
    // (in characters).
    virtual void Format(const com::OleDateTime& date, std::string& text) = 0;
    // One unit up or down; false when the result would leave the range (the date stays).
    virtual bool Increment(com::OleDateTime& date) = 0;
    virtual bool Decrement(com::OleDateTime& date) = 0;
    // Turns the typed digits into the date and forgets them; true when the date changed.
    virtual bool ApplyInput(com::OleDateTime& date);
    virtual void ClearInput() = 0;
    // Takes one typed digit; true when the part is complete.
    virtual bool TypeChar(char digit) = 0;

    Kind GetKind() const { return m_nKind; }
    int Start() const { return m_nStart; }
    int End() const { return m_nEnd; }
    bool IsLocked() const { return m_bLocked; }
    void SetLocked(bool locked) { m_bLocked = locked; }

protected:
    bool InRange(const com::OleDateTime& date) const;
    // Accepts a new date when it is valid and in range.
    bool Take(com::OleDateTime& date, const com::OleDateTime& candidate) const;

    int m_nStart = 0;
    int m_nEnd = 0;
    Kind m_nKind;
    com::OleDateTime m_dateMin;
    com::OleDateTime m_dateMax;
    bool m_bLocked = false;
};

// A field: writes the date in its pattern, or while digits are typed, the typed number.
class QV_EXPORT CDtTokenActive : public CDtToken {
public:
    explicit CDtTokenActive(std::string pattern);
    void Format(const com::OleDateTime& date, std::string& text) override;
    void ClearInput() override { m_strTyped.clear(); }
    bool TypeChar(char digit) override;
    const std::string& Typed() const { return m_strTyped; }

protected:
    int TypedNumber() const;
    virtual int TypedWidth() const { return 2; }

    std::string m_strPattern;
    std::string m_strTyped;
};

class QV_EXPORT CDtTokenDay : public CDtTokenActive {
public:
    using CDtTokenActive::CDtTokenActive;
    bool TypeChar(char digit) override;
    bool ApplyInput(com::OleDateTime& date) override;
    bool Increment(com::OleDateTime& date) override;
    bool Decrement(com::OleDateTime& date) override;
};

class QV_EXPORT CDtTokenMonth : public CDtTokenActive {
public:
    using CDtTokenActive::CDtTokenActive;
    bool TypeChar(char digit) override;
    bool ApplyInput(com::OleDateTime& date) override;
    bool Increment(com::OleDateTime& date) override;
    bool Decrement(com::OleDateTime& date) override;
};

class QV_EXPORT CDtTokenYear : public CDtTokenActive {
public:
    using CDtTokenActive::CDtTokenActive;
    bool TypeChar(char digit) override;
    bool ApplyInput(com::OleDateTime& date) override;
    bool Increment(com::OleDateTime& date) override;
    bool Decrement(com::OleDateTime& date) override;

protected:
    int TypedWidth() const override { return 4; }
};

class QV_EXPORT CDtTokenSep : public CDtToken {
public:
    explicit CDtTokenSep(std::string text) : CDtToken(separator), m_strText(std::move(text)) {}
    void Format(const com::OleDateTime& date, std::string& text) override;
    bool Increment(com::OleDateTime&) override { return false; }
    bool Decrement(com::OleDateTime&) override { return false; }
    void ClearInput() override {}
    bool TypeChar(char) override { return true; }

private:
    std::string m_strText;
};

// Lock flags of the date parts.
constexpr unsigned DTLOCK_YEAR = 1;
constexpr unsigned DTLOCK_MONTH = 2;
constexpr unsigned DTLOCK_DAY = 4;

// The parts of a format (lowered, "y" read as "r"): each run of d, m or r is a field of the
// pattern its length gives and the lock of its part; the other characters before a field are its
// separator, and those after the last field are dropped.
QV_EXPORT std::vector<std::unique_ptr<CDtToken>> ParseDateFormat(const std::string& format, unsigned locks);

} // namespace qx::controls
