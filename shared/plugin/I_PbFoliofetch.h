#pragma once
// Service interface of the book plug-in "Foliofetch": fetches a book list
// from a web server, lets the user tick books in a dialog of its own and
// downloads them. Its own operations follow the seven of I_PiPlugin; never
// reorder them.
#include <stdexcept>
#include "PluginInterfaces.h"

inline constexpr wchar_t kFoliofetchInterfaceId[] = L"I_PbFoliofetch";
inline constexpr wchar_t kFoliofetchPluginId[] = L"Foliofetch";

// Thrown by value by GetDataFilePath and GetHeaderData for an index below 0
// or at or beyond GetFileCount(). Catch it by reference (or as
// std::invalid_argument).
class C_InvalidArgumentException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class I_PbFoliofetch : public I_PiPlugin {
public:
    // Shows the plug-in's dialogs modally on the calling thread, which needs
    // to be able to run a dialog. True only when a download run ended the
    // dialog; false for Cancel, closing, or a list that could not be fetched
    // or read.
    virtual bool DownloadBookFiles() = 0;
    // Books downloaded by the last run; read only after DownloadBookFiles returned.
    virtual int GetFileCount() = 0;

    // Full path of book index's data file in the plug-in's temp folder.
    const wchar_t* GetDataFilePath(int index)
    {
        CheckBookIndex(index);
        return DataFilePathAt(index);
    }
    // The bytes of book index's header; its length follows from the header format.
    const unsigned char* GetHeaderData(int index)
    {
        CheckBookIndex(index);
        return HeaderDataAt(index);
    }

protected:
    // The operations behind GetDataFilePath and GetHeaderData, in this order
    // after GetFileCount. They answer null for an index out of range and
    // never throw: the exception is raised here, on the caller's side. In
    // the 32-bit build each module unwinds with its own copy of the runtime,
    // so an exception leaving the plug-in's library ends the calling process.
    virtual const wchar_t* DataFilePathAt(int index) = 0;
    virtual const unsigned char* HeaderDataAt(int index) = 0;

private:
    void CheckBookIndex(int index)
    {
        if (index < 0 || index >= GetFileCount()) throw C_InvalidArgumentException("book index out of range");
    }
};
