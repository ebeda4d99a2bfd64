#include "util/filesafety/FileFault.h"

namespace kqv {
namespace {

thread_local std::string faultyFile;

} // namespace

void noteFileAtFault(const std::string& path)
{
    faultyFile = path;
}

std::string fileAtFault()
{
    return faultyFile;
}

void forgetFileAtFault()
{
    faultyFile.clear();
}

} // namespace kqv
