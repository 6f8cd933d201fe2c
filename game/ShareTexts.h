#pragma once

#include <string>

// What the share buttons pass on, and the page the update dialog leads to.
namespace ShareTexts {

constexpr const char* kTitleText =
    "【ぼるぴんぼるぴん】色んなシーンの「ぼるぴんまて！」というところに鋭く突っ込みを入れましょう。 #qelmora";
constexpr const char* kResultText =
    "【ぼるぴんぼるぴん】秩序を守り安全で快適な生活を手に入れることができましたね。 #qelmora";
// The picture shared from the title.
constexpr const char* kTitlePicture = "sns_title.png";

// The share page: a setting, by default on the maker's server (the one the
// version check asks); empty when there is no server.
std::string sharePageAddress();

}  // namespace ShareTexts
