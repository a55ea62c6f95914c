#pragma once
// The recording bundle's answer to GetServiceInstance; each library's export
// (of one calling convention or the other) hands the call on to it.
int AnswerRecordingBundle(const wchar_t* serviceId, void** service);
