// Procedural types: @Proc, calling through a variable, nil and Assigned,
// comparing.
type
  TNotify = procedure(const S: String);
  TCompute = function(A, B: Integer): Integer;
var
  P: TNotify;
  F: TCompute;

procedure Say(const S: String);
begin
  WriteLn('say ' + S);
end;

function Add(A, B: Integer): Integer;
begin
  Result := A + B;
end;

function Apply(Op: TCompute; X: Integer): Integer;
begin
  Result := Op(X, X);
end;

begin
  if not Assigned(P) then WriteLn('unset'); // expect: unset
  P := @Say;
  P('hi');                               // expect: say hi
  F := @Add;
  WriteLn(IntToStr(F(2, 3)));            // expect: 5
  WriteLn(IntToStr(Apply(@Add, 21)));    // expect: 42
  if P = @Say then WriteLn('same');      // expect: same
  P := nil;
  if P = nil then WriteLn('nil again');  // expect: nil again
end.
