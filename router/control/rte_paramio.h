// Router control: what the readers and writers of the router parameter elements share.
#pragma once

// rte_readtag: the next record tag of an open element; the end of its data counts as tag 0
// (the database error is left as it was). 0, or -1 with the database error set.
int rte_readtag(int handle, int *tag);
// rte_damaged: DDB_ERR_DAMAGED for the element open on handle, its names recorded. Returns -1.
int rte_damaged(int handle);
// rte_writebatchto: writes the batch table as program name into file. 0 or -1.
int rte_writebatchto(const char *file, const char *name);
