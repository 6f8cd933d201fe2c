/*
 * Stores settings through the host settings store and migrates them key by key out of a legacy XML
 * file in the caches folder. Reading a key looks for its element under the file's root; if it has
 * content, the value is written to the store, flushed, and the element deleted from the file,
 * which is then rewritten. Writing a key also deletes any legacy element for it so a later read
 * cannot bring back the old value. Each access re-reads and re-parses the file.
 */
#include "tessera/foundation/UserDefault.h"

#include <sys/stat.h>
#include <tinyxml2.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "host/storage/Folders.h"
#include "host/storage/SettingsStore.h"
#include "tessera/foundation/FileUtils.h"
#include "tessera/foundation/Log.h"

namespace tessera {

UserDefault* UserDefault::s_userDefault = nullptr;
std::string UserDefault::s_legacyFilePath;
bool UserDefault::s_legacyFilePathInitialized = false;

namespace {

// A key's element in the legacy file, with the parsed document that owns it.
struct LegacyNode {
    // Owns the parsed tree; element points into it and is valid only while document lives.
    std::unique_ptr<tinyxml2::XMLDocument> document;
    tinyxml2::XMLElement* element = nullptr;
};

// Only a regular file counts: opening a pipe to test it would wait for a
// writer, for ever. Anything else there is logged once and left alone.
bool legacyFileExists(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        static bool reported = false;
        if (!reported) {
            log("UserDefault: %s is not a regular file; no settings are taken from it", path.c_str());
            reported = true;
        }
        return false;
    }
    // The open only tests that the file can be read; nothing is read here.
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

LegacyNode findLegacyNode(const std::string& legacyFilePath, const char* key) {
    LegacyNode node;
    if (key == nullptr || !legacyFileExists(legacyFilePath)) {
        return node;
    }
    auto document = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    std::string text = FileUtils::getInstance()->getStringFromFile(legacyFilePath);
    if (text.empty()) {
        log("can not read xml file");
        return node;
    }
    document->Parse(text.c_str(), text.size());
    tinyxml2::XMLElement* root = document->RootElement();
    if (root == nullptr) {
        log("read root node error");
        return node;
    }
    // A root with no child elements has nothing left to migrate, so the file itself is deleted.
    tinyxml2::XMLElement* element = root->FirstChildElement();
    if (element == nullptr) {
        std::remove(legacyFilePath.c_str());
        return node;
    }
    // The first element whose name equals the key wins; the document moves into node only on a
    // match and is otherwise freed on return.
    for (; element != nullptr; element = element->NextSiblingElement()) {
        if (std::strcmp(element->Name(), key) == 0) {
            node.document = std::move(document);
            node.element = element;
            break;
        }
    }
    return node;
}

void deleteLegacyNode(const std::string& legacyFilePath, LegacyNode& node) {
    if (node.element == nullptr) {
        return;
    }
    // A failed rewrite is only logged; the element is gone from this in-memory copy either way,
    // and the copy is dropped.
    node.document->DeleteNode(node.element);
    node.element = nullptr;
    constexpr bool kCompact = false;
    if (node.document->SaveFile(legacyFilePath.c_str(), kCompact) != tinyxml2::XML_SUCCESS) {
        log("UserDefault: cannot rewrite %s", legacyFilePath.c_str());
    }
    node.document.reset();
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    // The legacy path is computed on the first call only and then kept.
    initLegacyFilePath();
    if (s_userDefault == nullptr) {
        s_userDefault = new UserDefault();
    }
    return s_userDefault;
}

void UserDefault::destroyInstance() {
    delete s_userDefault;
    s_userDefault = nullptr;
}

void UserDefault::initLegacyFilePath() {
    if (s_legacyFilePathInitialized) {
        return;
    }
    s_legacyFilePath = host::cachesFolder() + "/UserDefault.xml";
    s_legacyFilePathInitialized = true;
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    LegacyNode node = findLegacyNode(s_legacyFilePath, key);
    if (node.element != nullptr) {
        const tinyxml2::XMLNode* child = node.element->FirstChild();
        if (child != nullptr) {
            // Only the exact text true reads as true; any other text, such as 1 or TRUE, migrates
            // as false.
            bool value = std::strcmp(child->Value(), "true") == 0;
            // setBoolForKey itself rewrites the file without this element; the deletion below then
            // saves this call's own copy, which also lacks it.
            setBoolForKey(key, value);
            flush();
            deleteLegacyNode(s_legacyFilePath, node);
            return value;
        }
        // An element with no content is dropped without migrating, and the store or the default
        // decides.
        deleteLegacyNode(s_legacyFilePath, node);
    }
    // findLegacyNode returns no element for a null key, so a null key reaches here and gets the
    // default.
    if (key == nullptr) {
        return defaultValue;
    }
    return host::SettingsStore::standard().boolForKey(key).value_or(defaultValue);
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    if (key == nullptr) {
        log("UserDefault: a null key; nothing stored");
        return;
    }
    LegacyNode node = findLegacyNode(s_legacyFilePath, key);
    deleteLegacyNode(s_legacyFilePath, node);
    host::SettingsStore::standard().setBool(key, value);
}

void UserDefault::flush() {
    host::SettingsStore::standard().synchronize();
}

}  // namespace tessera
