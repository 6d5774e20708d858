import { MessageRecord } from '../message.models';

/** orders, partition 0, offset 42 → orders-p0-o42.txt */
export function downloadFileName(topicName: string, record: MessageRecord): string {
  return `${topicName}-p${record.partition}-o${record.offset}.txt`;
}

/** Offers the text, as the agent delivered it, as a UTF-8 file. */
export function saveAsFile(fileName: string, text: string): void {
  saveBlob(fileName, new Blob([text], { type: 'application/octet-stream' }));
}

/** Hands the data to the browser (or the window's download handling) as a file to save. */
function saveBlob(fileName: string, blob: Blob): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.click();
  // The click has handed the data to the browser; the address is no longer needed.
  setTimeout(() => URL.revokeObjectURL(url));
}
