#include "foundation/archive/disk_file.h"

namespace fixtara {

bool IsDiskFile(HANDLE file) noexcept {
    FILE_BASIC_INFO information{};
    return GetFileType(file) == FILE_TYPE_DISK &&
           GetFileInformationByHandleEx(file, FileBasicInfo, &information, sizeof information) &&
           !(information.FileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace fixtara
