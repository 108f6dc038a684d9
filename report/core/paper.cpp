/*
 * Supplies a paper that draws nothing, and does the arithmetic between HiMetric and device units.
 * The drawing and text calls here leave the object's state as it was, so a device can leave them
 * alone. SetHiMetricToLogFactor has to come before any conversion: both factors start at zero, and
 * until they are set every conversion gives 0. The conversions all pass through Scale, by the
 * factor over 1000 towards the device and by 1000 over the factor on the way back.
 */
#include "report/core/paper.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qx::report {

namespace {

// value × numerator / denominator in double precision, plus one half, the fraction dropped toward
// zero: positive results round half up, negative ones move toward zero. A zero factor gives 0.
std::int32_t Scale(std::int32_t value, double numerator, double denominator)
{
    if (denominator == 0)
        return 0;
    // A factor of one, as most papers have, comes to the same rounding without the arithmetic.
    if (numerator == denominator)
        return value < 0 ? value + 1 : value;
    // With 1000 over 400, a value of 5 becomes 12.5 + 0.5 = 13, while -5 becomes -12.5 + 0.5 =
    // -12.
    const double scaled = static_cast<double>(value) * numerator / denominator + 0.5;
    // A factor that is not a number would pass through the clamp below, and converting it to an
    // integer is undefined, so it ends here as 0.
    if (!std::isfinite(scaled))
        return 0;
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    // Clamping comes before the cast because a double outside the 32-bit range has no defined
    // integer value; both limits are exact in double precision.
    return static_cast<std::int32_t>(std::trunc(std::clamp(scaled, kMin, kMax)));
}

} // namespace

int CPaper::SetPageSize(std::int32_t& width, std::int32_t& height)
{
    m_pageWidth = width;
    m_pageHeight = height;
    return 1;
}

void CPaper::GetPageSize(std::int32_t& width, std::int32_t& height)
{
    width = m_pageWidth;
    height = m_pageHeight;
}

// The arguments stay as the caller set them, so a caller has to give them starting values.
void CPaper::GetMargins(std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&) {}
int CPaper::GetPaperCaps(int) const { return 0; }
int CPaper::NextPage() { return 0; }
int CPaper::PrintPage(int) { return 1; }
void CPaper::BeginDoc() {}
void CPaper::EndDoc() {}
void CPaper::SetReportGenerateState(int) {}
void CPaper::ClearPage(int) {}
std::int32_t CPaper::StorePaper(std::int32_t, void*) { return 0; }
std::int32_t CPaper::RestorePaper(std::int32_t, void*) { return 0; }
std::int32_t CPaper::UnstorePaper(std::int32_t, void*) { return 0; }
int CPaper::ExtTextOutA(int, int, unsigned, const rect*, const char*, unsigned, int*) { return 0; }
point CPaper::MoveTo(int, int) { return {}; }
int CPaper::LineTo(int, int) { return 0; }
int CPaper::SetCurrLineInfo(int, int, int) { return 0; }

int CPaper::Rectangle(std::int32_t, std::int32_t, std::int32_t, std::int32_t, int) { return 0; }

int CPaper::DrawSpecial(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const void*,
                        std::int32_t, const ov_string&, std::int32_t)
{
    return 0;
}

void CPaper::InitPaper(std::uintptr_t handle, rPage* page)
{
    m_handle = handle;
    m_page = page;
}

std::uintptr_t CPaper::GetHandle() { return m_handle; }
int CPaper::GetPaperKind() { return 0; }
void CPaper::Line(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void CPaper::SetFontName(const char*) {}
void CPaper::SetFontColor(int) {}
void CPaper::SetFontAttr(unsigned) {}
void CPaper::SetFontSize(unsigned) {}
void CPaper::SetFillColor(int) {}
void CPaper::SetLineColor(int) {}
void CPaper::SetBkColor(int) {}
void CPaper::SetLineWidth(int) {}
void CPaper::SetLineStyle(int) {}
int CPaper::GetTextHeight(const char*) { return 0; }
int CPaper::GetTextWidth(const char*) { return 0; }
unsigned CPaper::SetTextAlign(unsigned) { return 0; }

void CPaper::SetHiMetricToLogFactor(float x, float y)
{
    m_factorX = x;
    m_factorY = y;
}

std::int32_t CPaper::LogToHiMetricX(std::int32_t value) const
{
    return Scale(value, 1000, m_factorX);
}

std::int32_t CPaper::LogToHiMetricY(std::int32_t value) const
{
    return Scale(value, 1000, m_factorY);
}

void CPaper::HiMetricToLogX(std::int32_t& value) const
{
    value = Scale(value, m_factorX, 1000);
}

void CPaper::HiMetricToLog(std::int32_t& x, std::int32_t& y) const
{
    x = Scale(x, m_factorX, 1000);
    y = Scale(y, m_factorY, 1000);
}

void CPaper::LogToHiMetric(std::int32_t& x, std::int32_t& y) const
{
    x = LogToHiMetricX(x);
    y = LogToHiMetricY(y);
}

// Each edge is scaled by itself, not as a position plus a width, so rectangles that share an edge
// still share it after rounding. The four results are computed before SetRect replaces the old
// edges.
void CPaper::HiMetricToLog(rect& r) const
{
    r.SetRect(Scale(r.GetLeft(), m_factorX, 1000), Scale(r.GetTop(), m_factorY, 1000),
              Scale(r.GetRight(), m_factorX, 1000), Scale(r.GetBottom(), m_factorY, 1000));
}

void CPaper::LogToHiMetric(rect& r) const
{
    r.SetRect(LogToHiMetricX(r.GetLeft()), LogToHiMetricY(r.GetTop()), LogToHiMetricX(r.GetRight()),
              LogToHiMetricY(r.GetBottom()));
}

} // namespace qx::report
