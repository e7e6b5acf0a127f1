// RecordList: an ordered list of catalogue records held by reference. The records live in
// their catalogue; a list only points at them, so the same record can stand in several lists
// (a level in `levels` and in its main level's `subLevels`) and is found by identity.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

template <class T>
class RecordList {
 public:
  using const_iterator = typename std::vector<T*>::const_iterator;

  int Count() const { return static_cast<int>(items_.size()); }

  // Records are shared, so a const list still hands out writable records.
  T* operator[](int index) const {
    if (index < 0 || index >= Count()) {
      throw std::out_of_range("record index " + std::to_string(index) + " outside a list of " +
                              std::to_string(Count()));
    }
    return items_[static_cast<size_t>(index)];
  }

  // First position of this very record (not an equal one), -1 when it is not in the list.
  int IndexOf(const T* record) const {
    for (size_t i = 0; i < items_.size(); ++i) {
      if (items_[i] == record) return static_cast<int>(i);
    }
    return -1;
  }

  bool Contains(const T* record) const { return IndexOf(record) >= 0; }

  // A list never holds "no record": every reader dereferences what it gets.
  void Add(T* record) {
    if (record == nullptr) throw std::invalid_argument("cannot add a null record to a list");
    items_.push_back(record);
  }

  void Clear() { items_.clear(); }

  std::vector<T*> ToArray() const { return items_; }

  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

 private:
  std::vector<T*> items_;
};
