#include "tool/ui/PressTexts.h"

std::wstring DownloadRefusedLine(DownloadRequest refusal)
{
    switch (refusal) {
    // A download is already running.
    case DownloadRequest::AlreadyRunning: return L"下载正在进行中，未开始新的下载";
    // The pen is still being read: press Download again once its files are shown.
    case DownloadRequest::PenBeingRead: return L"正在读取点读笔，下载未开始；请在点读笔中的文件显示后再按下载";
    // No pen is connected.
    case DownloadRequest::NoPen: return L"未连接点读笔，下载未开始";
    case DownloadRequest::Started: break;
    }
    return {};
}

// No file is selected.
std::wstring NothingSelectedLine() { return L"未选择文件，下载未开始"; }

// No network connection.
std::wstring NoNetworkLine() { return L"没有网络连接，下载未开始"; }

// The pen's connection changed while the question was open; its books went with its lists.
std::wstring PenChangedDuringQuestionLine() { return L"点读笔连接已变动，下载未开始；请重新选择文件"; }

// Answer the question about replacing files first.
std::wstring QuestionOpenLine() { return L"请先回答是否替换文件的问题"; }

// A download is running: searching waits until it ends.
std::wstring SearchDuringDownloadLine() { return L"下载正在进行中，请在下载结束后再搜索"; }

// Type the words to search for.
std::wstring EmptySearchLine() { return L"请输入要搜索的文字"; }

// No download is running.
std::wstring NothingToCancelLine() { return L"没有正在进行的下载"; }
