#include "util/filesafety/FileFault.h"

#include <cerrno>

namespace kqv {
namespace {

thread_local std::string faultyFile;
thread_local std::vector<std::string> notes;

} // namespace

void noteFileAtFault(const std::string& path)
{
    faultyFile = path;
}

std::string fileAtFault()
{
    return faultyFile;
}

void addFileNote(const std::string& note)
{
    // A thread that never asks for its notes keeps only the first few.
    constexpr size_t kKept = 16;
    if (notes.size() < kKept)
        notes.push_back(note);
}

std::vector<std::string> fileNotes()
{
    return notes;
}

void forgetFileAtFault()
{
    faultyFile.clear();
    notes.clear();
}

bool failWith(const FileFailure& failure)
{
    if (!failure.file.empty())
        faultyFile = failure.file;
    errno = failure.cause;
    return false;
}

} // namespace kqv
