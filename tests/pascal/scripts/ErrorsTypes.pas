// Type errors: names unknown, values that do not fit, var parameters.
var
  I: Integer;
  S: String;
  B: Byte;

procedure NeedsVar(var X: Integer);
begin
end;

const
  K = 5;

begin
  I := 'text';
  S := I;
  Foo := 1;
  B := 300;
  NeedsVar(5);
  NeedsVar(B);
  K := 6;
  I := S[1] + 1;
  WriteLn(1, 2);
end.
// expect error 15:8: Incompatible types: 'String' and 'Integer'
// expect error 16:8: Incompatible types: 'Integer' and 'String'
// expect error 17:3: Unknown identifier 'Foo'
// expect error 18:8: Constant 300 is out of the range of 'Byte'
// expect error 19:12: A var parameter needs a variable
// expect error 20:12: The var parameter 'X' needs a variable of type 'Integer', not 'Byte'
// expect error 21:3: Cannot assign to this expression
// expect error 22:13: Operator not applicable to 'Char' and 'Integer'
// expect error 23:3: Expected 1 arguments but found 2
