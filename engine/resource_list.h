// mvResourceList: the owning list behind each engine manager. Items are
// found by name or pointer and destroyed one at a time or all together,
// newest first.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Murvane_nsp {

template <class T> class mvResourceList {
public:
    T* add(std::unique_ptr<T> item)
    {
        if (!item)
            return nullptr;
        items_.push_back(std::move(item));
        return items_.back().get();
    }

    T* find(const std::string& name) const
    {
        for (const auto& item : items_)
            if (item->getName() == name)
                return item.get();
        return nullptr;
    }

    bool destroy(T* item)
    {
        auto it = std::find_if(items_.begin(), items_.end(), [item](const auto& p) { return p.get() == item; });
        if (it == items_.end())
            return false;
        items_.erase(it);
        return true;
    }

    void destroyAll()
    {
        while (!items_.empty())
            items_.pop_back();
    }

    std::size_t size() const { return items_.size(); }
    T* at(std::size_t index) const { return items_[index].get(); }

private:
    std::vector<std::unique_ptr<T>> items_;
};

} // namespace Murvane_nsp
