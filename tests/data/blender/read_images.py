# Run as: blender -b --factory-startup --python read_images.py -- FILE...
# Prints one line a file: "IMAGE <path> <width> <height> <r> <g> <b> <a>", the channels of its first
# pixel (the bottom-left one) from 0 to 1, or "FAILED <path>" when Blender cannot read it.
import sys

import bpy

for strPath in sys.argv[sys.argv.index("--") + 1:]:
    try:
        cImage = bpy.data.images.load(strPath)
        nWidth, nHeight = cImage.size
        afPixel = list(cImage.pixels[0:4]) if nWidth and nHeight else [0.0, 0.0, 0.0, 0.0]
        print("IMAGE %s %d %d %.4f %.4f %.4f %.4f" % (strPath, nWidth, nHeight, *afPixel))
    except Exception:
        print("FAILED %s" % strPath)
sys.stdout.flush()
