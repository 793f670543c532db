// Heap wrappers, growable arrays and the heap sort of the suite.
//
// Growable arrays are three caller-owned variables kept together:
//   fixed-step array: pointer, element count, capacity (in elements); grows by a step;
//   doubling array:   pointer, element count, shift; capacity = base << shift.
// Invariants (both kinds):
//   - the pointer is null or a block from utl_malloc/utl_realloc; a count of 0 may still own a
//     block (it is reused by the next growth, never leaked), so callers start with a null pointer
//     and release the array with utl_free;
//   - 0 <= count <= capacity;
//   - a failed growth changes nothing: pointer, count and capacity keep their values.
// Element sizes and counts are in bytes and elements; nothing here is thread-safe.
#pragma once

#include <cstddef>

// utl_malloc, utl_realloc, utl_free: the C heap's allocate, resize and free. A failed allocation
// answers null (a failed resize leaves the old block valid). Every owner frees with utl_free.
void *utl_malloc(size_t size);
void *utl_realloc(void *block, size_t size);
void utl_free(void *block);

// utl_arrayadd: makes room for one more element of a fixed-step array. Count 0: the capacity
// becomes step (an existing block is resized, a null pointer allocated). Count at or above the
// capacity: the capacity grows by step. Returns the index of the new, uninitialised slot (the old
// count) and increments *count; -1 when memory is short (array unchanged).
int utl_arrayadd(void **array, int *count, int *capacity, int elsize, int step);

// utl_arrayfit: shrinks the block to *count elements when the count is not 0 and differs from
// the capacity, and sets the capacity to the count. 0, or -1 when the resize fails (unchanged).
int utl_arrayfit(void **array, int *count, int *capacity, int elsize);

// utl_arrayadd2: utl_arrayadd for a doubling array: count 0 allocates base elements (shift 0);
// a full array is resized to base << (shift + 1) elements. A fitted array (shift -1, see
// utl_arrayfit2) grows to the smallest base << s above its count. Index of the new slot, or -1
// (array unchanged).
int utl_arrayadd2(void **array, int *count, int *shift, int elsize, int base);

// utl_arrayfit2: shrinks a doubling array to its count (when the count is not 0 and differs from
// the capacity) and marks it fitted (shift -1: the capacity equals the count), so that a later
// utl_arrayadd2 grows it again instead of writing past the block. 0, or -1 (unchanged).
int utl_arrayfit2(void **array, int *count, int *shift, int elsize, int base);

// utl_memmove: moves n bytes between possibly overlapping areas; returns n.
size_t utl_memmove(void *dst, const void *src, size_t n);

// UtlCompare: receives the addresses of two elements; negative, 0 or positive.
typedef int (*UtlCompare)(const void *a, const void *b);

// utl_heapsort: sorts count elements of elsize bytes in place into ascending order by cmp
// (not stable). Exchanges move exactly elsize bytes. Nothing happens for fewer than 2 elements.
void utl_heapsort(void *array, int count, int elsize, UtlCompare cmp);

// Typed forms for C++ callers: the element size is sizeof(T).
template <class T>
inline int utl_arrayadd(T **array, int *count, int *capacity, int step) {
  return utl_arrayadd(reinterpret_cast<void **>(array), count, capacity, (int)sizeof(T), step);
}
template <class T>
inline int utl_arrayfit(T **array, int *count, int *capacity) {
  return utl_arrayfit(reinterpret_cast<void **>(array), count, capacity, (int)sizeof(T));
}
template <class T>
inline int utl_arrayadd2(T **array, int *count, int *shift, int base) {
  return utl_arrayadd2(reinterpret_cast<void **>(array), count, shift, (int)sizeof(T), base);
}
template <class T>
inline int utl_arrayfit2(T **array, int *count, int *shift, int base) {
  return utl_arrayfit2(reinterpret_cast<void **>(array), count, shift, (int)sizeof(T), base);
}
