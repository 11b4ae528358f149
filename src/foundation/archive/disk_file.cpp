#include "foundation/archive/disk_file.h"

namespace fixtara {

bool IsDiskFile(HANDLE file) noexcept {
    BY_HANDLE_FILE_INFORMATION information{};
    return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information) &&
           !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace fixtara
