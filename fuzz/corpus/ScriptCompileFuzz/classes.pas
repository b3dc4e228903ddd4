var
  Thing: TThing;
  Parts: TArrayOfString;

procedure ThingClick(Sender: TObject);
begin
  if Sender is TThing then
    WriteLn((Sender as TThing).Caption);
end;

begin
  Thing := TThing.Create(nil);
  try
    Thing.Caption := 'button';
    Thing.Items[3] := Thing.Add('x') + 1;
    Thing.OnClick := @ThingClick;
    if Assigned(Thing.OnClick) and FileExists('C:\x') then
      Split('a,b', Parts);
    WriteLn(IntToStr(GetArrayLength(Parts)));
  finally
    Thing.Free;
  end;
end.
