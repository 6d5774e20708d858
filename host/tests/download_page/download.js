// Saves a file the way the interface does: a Blob offered through a link with a download name.
const link = document.createElement('a');
link.href = URL.createObjectURL(
  new Blob(['{"partition":0,"offset":0,"value":"aGVsbG8="}\n'], { type: 'application/x-ndjson' }),
);
link.download = 'orders.ndjson';
document.body.append(link);
link.click();
