#pragma once

#include <string>
#include <unordered_map>
#include <utility>

namespace tessera {

// A map from strings to object pointers that owns one reference to each
// value. Values leave the map before they are released.
template <class V>
class RefMap {
public:
    using Table = std::unordered_map<std::string, V*>;
    using const_iterator = typename Table::const_iterator;

    RefMap() = default;
    ~RefMap() { clear(); }

    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

    V* at(const std::string& key) const {
        auto found = _data.find(key);
        return found == _data.end() ? nullptr : found->second;
    }

    // Retains the new value before the old one is released, so inserting the
    // value a key already holds keeps it alive.
    void insert(const std::string& key, V* value) {
        value->retain();
        erase(key);
        _data.emplace(key, value);
    }

    bool erase(const std::string& key) {
        auto found = _data.find(key);
        if (found == _data.end()) {
            return false;
        }
        V* value = found->second;
        _data.erase(found);
        value->release();
        return true;
    }

    void clear() {
        Table released;
        released.swap(_data);
        for (auto& entry : released) {
            entry.second->release();
        }
    }

private:
    RefMap(const RefMap&) = delete;
    RefMap& operator=(const RefMap&) = delete;

    Table _data;
};

}  // namespace tessera
