#pragma once
// The log lines that answer a press of Download, Search or Cancel which does
// not do what the button says: the user always learns why.
#include <string>

#include "tool/engine/EngineDispatch.h"

// Why a download was not started; empty for DownloadRequest::Started.
std::wstring DownloadRefusedLine(DownloadRequest refusal);
// Download pressed with nothing selected.
std::wstring NothingSelectedLine();
// Download pressed while the network check found no network.
std::wstring NoNetworkLine();
// The pen went (or another came) while the replace question was open.
std::wstring PenChangedDuringQuestionLine();
// A press while the replace question waits for its answer.
std::wstring QuestionOpenLine();
// Search pressed while a download runs.
std::wstring SearchDuringDownloadLine();
// Search pressed with an empty search box.
std::wstring EmptySearchLine();
// Cancel pressed while no download runs.
std::wstring NothingToCancelLine();
