#pragma once
// Which packs of a lifetime store may differ from an earlier one: some, by name, or every one
// (nothing is known: a store handed whole, a first save). Passed by value from the game thread
// to the writer's store, the saves and the text cache, so that each looks only at those packs.
#include <set>
#include <string>
#include <utility>

class PacksChanged {
public:
    PacksChanged() = default;  // none
    static PacksChanged All() {
        PacksChanged all;
        all.all_ = true;
        return all;
    }
    static PacksChanged Of(std::set<std::string> names) {
        PacksChanged some;
        some.names_ = std::move(names);
        return some;
    }

    void Add(const std::string& pack) {
        if (!all_) names_.insert(pack);
    }
    void Add(const PacksChanged& other) {
        if (other.all_) {
            *this = All();
            return;
        }
        for (const std::string& pack : other.names_) Add(pack);
    }
    void Remove(const std::string& pack) { names_.erase(pack); }  // none of All's

    bool all() const { return all_; }
    bool empty() const { return !all_ && names_.empty(); }
    bool Contains(const std::string& pack) const { return all_ || names_.count(pack) > 0; }
    const std::set<std::string>& names() const { return names_; }  // empty when all()

    bool operator==(const PacksChanged&) const = default;

private:
    bool all_ = false;
    std::set<std::string> names_;
};
