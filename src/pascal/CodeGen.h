// The code generator: walks a procedure's typed tree and writes its
// instructions, slot layout and debug positions into the module.
#pragma once

#include <vector>

#include "pascal/Ast.h"

namespace pascal {

struct CompileContext;

void GenerateProcedure(CompileContext& ctx, ProcDecl& decl, const std::vector<VarDecl*>& slots, VarDecl* result,
                       std::vector<StmtPtr>& body);

}  // namespace pascal
