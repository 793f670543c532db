// Growable arrays of the CAM view data: fixed growth steps, nothrow allocation.
//
// A CvwArray holds trivially copyable records in one heap block (malloc/realloc); the block
// grows by the step its caller names at every append (the steps are part of the memory
// behaviour of the loaded data: 100 polylines, 2 start entries, 2 points of a polyline, ...).
// A failed allocation leaves the array unchanged and returns -1; callers turn that into the
// lack-of-memory message. The array owns its block; records that own memory themselves (the
// point arrays of polylines) are freed by the record that holds the array.
#pragma once

#include <cstdlib>
#include <cstring>
#include <type_traits>

template <class T>
struct CvwArray {
  static_assert(std::is_trivially_copyable_v<T>, "records are moved with realloc");
  T *data = nullptr;
  int count = 0;     // records in use
  int capacity = 0;  // records allocated

  CvwArray() = default;
  CvwArray(const CvwArray &) = delete;
  CvwArray &operator=(const CvwArray &) = delete;
  ~CvwArray() { std::free(data); }

  T &operator[](int i) { return data[i]; }
  const T &operator[](int i) const { return data[i]; }

  // add: one more uninitialised record at the end; grows by step records when full. The index
  // of the new record, or -1 when memory is short (unchanged).
  int add(int step) {
    if (count >= capacity) {
      if (capacity > (1 << 30) / (int)sizeof(T) - step) return -1;
      void *p = std::realloc(data, (size_t)(capacity + step) * sizeof(T));
      if (!p) return -1;
      data = (T *)p;
      capacity += step;
    }
    return count++;
  }
  // reserve: room for n more records at once (nothing when there is room already); 0, or -1
  // when memory is short (unchanged).
  int reserve(int n) {
    if (n <= capacity - count) return 0;
    if (count > (1 << 30) / (int)sizeof(T) - n) return -1;
    void *p = std::realloc(data, (size_t)(count + n) * sizeof(T));
    if (!p) return -1;
    data = (T *)p;
    capacity = count + n;
    return 0;
  }
  // push: add and store v; index or -1.
  int push(const T &v, int step) {
    int i = add(step);
    if (i >= 0) data[i] = v;
    return i;
  }
  // erase: removes n records from index from; the following ones move down. Frees the block
  // when no record is left.
  void erase(int from, int n) {
    if (n <= 0) return;
    std::memmove((void *)(data + from), (void *)(data + from + n),
                 (size_t)(count - from - n) * sizeof(T));
    count -= n;
    if (count == 0) release();
  }
  // release: frees the block; count and capacity 0.
  void release() {
    std::free(data);
    data = nullptr;
    count = capacity = 0;
  }
};
