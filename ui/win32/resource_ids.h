// The identifiers of kavu.exe's resources, shared by its resource script and its code.
#pragma once

#define KAVU_ICON_RESOURCE 101
#define KAVU_PICTURE_RESOURCE 102

#ifdef __cplusplus
namespace kavu::win32 {
inline constexpr int kIconResource = KAVU_ICON_RESOURCE;
inline constexpr int kPictureResource = KAVU_PICTURE_RESOURCE;
}  // namespace kavu::win32
#endif
