#pragma once
// Profile pictures of the social accounts: a square PNG made from the account's id (a symmetric 5 × 5
// pattern in a colour of its own on a pale ground), so every account has a picture and keeps the same one.

#include <string>
#include <string_view>

namespace zk::platform {

inline constexpr int MIN_PICTURE_SIZE = 16;
inline constexpr int MAX_PICTURE_SIZE = 512;

// The PNG bytes of `socialId`'s picture, `size` pixels wide and high (clamped to the bounds above).
std::string ProfilePicturePng(std::string_view socialId, int size);

}  // namespace zk::platform
