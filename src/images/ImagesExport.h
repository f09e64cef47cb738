#pragma once

// The images library is shared: the catalogue program and the editor library both link it, so
// the pixel blocks that pass between them come from one allocator. Its public names are marked
// for export; everything else stays hidden.

#if defined(VMK_IMAGES_BUILDING)
#define VMK_IMAGES_EXPORT __attribute__((visibility("default")))
#else
#define VMK_IMAGES_EXPORT
#endif
