#pragma once

#include <vector>

#include "resource/XFileMesh.h"
#include "resource/XFileTokens.h"

// Reads the objects of a mesh file, whichever its form, from its tokens:
// frames with their transforms, meshes with their normals, texture
// coordinates, vertex colours and materials, and materials named at the top
// for meshes to refer to. Other objects and templates are skipped. False
// with the reason in the stream's error.
bool ParseXObjects(CXTokenStream& tokens, std::vector<SXFrame>* frames, std::vector<SXMeshPart>* parts);
