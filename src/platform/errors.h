// Windows error codes that both backends report for the same situations.
#pragma once

namespace platform {

using ErrorCode = long;

inline constexpr ErrorCode kSuccess = 0;
inline constexpr ErrorCode kErrorFileNotFound = 2;
inline constexpr ErrorCode kErrorPathNotFound = 3;
inline constexpr ErrorCode kErrorAccessDenied = 5;
inline constexpr ErrorCode kErrorInvalidHandle = 6;
inline constexpr ErrorCode kErrorWriteProtect = 19;
inline constexpr ErrorCode kErrorSharingViolation = 32;
inline constexpr ErrorCode kErrorFileExists = 80;
inline constexpr ErrorCode kErrorInvalidParameter = 87;
inline constexpr ErrorCode kErrorBadExeFormat = 193;
inline constexpr ErrorCode kErrorDirNotEmpty = 145;
inline constexpr ErrorCode kErrorMoreData = 234;
inline constexpr ErrorCode kErrorElevationRequired = 740;
inline constexpr ErrorCode kErrorCancelled = 1223;  // the user declined the consent prompt
// A registry value exists but holds another type than the one read.
inline constexpr ErrorCode kErrorUnsupportedType = 1630;

}  // namespace platform
