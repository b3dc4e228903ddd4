// More compile errors: constant parameters, loop variables, procedures
// used as values, missing results.
procedure P(const S: String);
begin
  S := 'x';
end;

function F: Integer;
begin
  Result := 1;
end;

var
  I: Integer;
begin
  for I := 1 to 3 do I := 5;
  I := P('a');
  F := 2;
  I := Exit;
  Inc(F);
end.
// expect error 5:3: Cannot assign to the constant parameter 'S'
// expect error 16:22: The loop variable 'I' cannot be assigned in the loop
// expect error 17:8: Incompatible types: 'no value' and 'Integer'
// expect error 18:3: Cannot assign to this expression
// expect error 19:8: This procedure has no value and must be called as a statement
// expect error 20:7: A var parameter needs a variable
