/*
 * Builds the failure message line by line and stops adding to it after the fifth failure.
 */
#include "FailureReport.h"

void FailureReport::RecordFailure(const std::wstring& name)
{
    if (m_count <= 4) {
        if (!m_text.empty()) m_text += L"\n";
        m_text += L"Download book file " + name + L" failed.";
        ++m_count;
    }
    // The fifth failure raises the count to 5 and then, with the dots, to 6. Later calls change
    // nothing, so Count() is exact only up to four.
    if (m_count == 5) {
        m_text += L"\n...";
        ++m_count;
    }
}
